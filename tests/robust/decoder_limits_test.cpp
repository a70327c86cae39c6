// A small file whose header asks for a huge image is refused from the header, before
// anything of that size is allocated: under a memory limit far below what the header
// asks for, the decoder still gives its one-line refusal naming the file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/png_indexed.h"
#include "host/core/config_file.h"
#include "host/core/module_option.h"
#include "tests/support/temp_path.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch(const std::string& name) {
    const fs::path dir = support::temp_path("robust-limits");
    fs::create_directories(dir);
    return dir / name;
}

void put_be32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A whole 1x1 indexed PNG whose header then says width x height (its CRC made right).
std::vector<uint8_t> png_claiming(uint32_t width, uint32_t height) {
    const fs::path small = scratch("small.png");
    EXPECT_TRUE(formats::png_write_indexed(small.string(), formats::IndexedImage{1, 1, {0}, {{1, 2, 3}}}));
    std::vector<uint8_t> bytes = assettools::read_binary_file(small.string());
    put_be32(bytes, 16, width);
    put_be32(bytes, 20, height);
    put_be32(bytes, 29, static_cast<uint32_t>(crc32(0, bytes.data() + 12, 17)));  // over "IHDR" and its 13 bytes
    return bytes;
}

// Runs `body` in a child held to `megabytes` of address space; its exit code, or 99
// when it ran out of memory (std::bad_alloc).
int under_memory_limit(size_t megabytes, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
        const rlimit limit{megabytes << 20, megabytes << 20};
        setrlimit(RLIMIT_AS, &limit);
        try {
            _exit(body());
        } catch (const std::bad_alloc&) {
            _exit(99);
        } catch (...) {
            _exit(98);
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(DecoderLimits, HugePngHeaderIsRefusedBeforeAllocating) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#endif
    struct Case {
        uint32_t width, height;
    } cases[] = {{100000, 100000}, {1u << 24, 2}, {4097, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const fs::path file = scratch("huge.png");
        const std::vector<uint8_t> bytes = png_claiming(c.width, c.height);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const std::string refusal = file.string() + ": header: holds more than 16777216 pixels";
        const int code = under_memory_limit(256, [&] {
            try {
                formats::png_read_indexed(file.string());
            } catch (const formats::FormatError& e) {
                if (std::string(e.what()) != refusal) return 2;
            }
            try {
                formats::png_decode_indexed(bytes, file.string());
            } catch (const formats::FormatError& e) {
                return std::string(e.what()) == refusal ? 0 : 3;
            }
            return 1;
        });
        EXPECT_EQ(code, 0) << "1: accepted, 2 or 3: another refusal, 99: ran out of memory";
    }
}

// A source, a settings file and a module that are far larger than any can be (a sparse
// file of 1 GB) are refused from their size, not read into memory.
TEST(DecoderLimits, HugeFilesAreRefusedFromTheirSize) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit";
#endif
    const fs::path file = scratch("huge.txt");
    { std::ofstream(file) << "name MOON\n"; }
    fs::resize_file(file, 1ull << 30);
    const std::string name = file.string();
    const std::function<int()> readers[] = {
        [&] {
            try {
                assettools::read_text_file(name);
            } catch (const formats::FormatError& e) {
                return std::string(e.what()) == name + ": open: is larger than 16777216 bytes" ? 0 : 2;
            }
            return 1;
        },
        [&] { return host::config_read(name).error == name + ": is larger than 65536 bytes" ? 0 : 2; },
        [&] {
            std::vector<uint8_t> bytes;
            std::string error;
            if (host::module_read(name, &bytes, &error)) return 1;
            return error.rfind("module " + name + ": ", 0) == 0 && bytes.size() <= 0x10000 ? 0 : 2;
        },
    };
    for (size_t i = 0; i < std::size(readers); ++i)
        EXPECT_EQ(under_memory_limit(256, readers[i]), 0)
            << "reader " << i << ": 1 accepted, 2 another refusal, 99 out of memory";
    fs::remove(file);
}

}  // namespace
