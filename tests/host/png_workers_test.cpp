// Frames written on worker threads: each file is the one a direct write makes, and a
// write that fails is reported once every queued file is done.
#include "host/record/png_workers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/png_indexed.h"
#include "tests/support/temp_path.h"

namespace {

namespace fs = std::filesystem;

std::string read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

emu::Frame pattern_frame(int seed) {
    emu::Frame f;
    f.width = 320;
    f.height = 200;
    f.pixels.resize(320 * 200);
    for (size_t i = 0; i < f.pixels.size(); ++i) f.pixels[i] = static_cast<uint8_t>((i / 7 + seed * 13) & 0xFF);
    for (size_t i = 0; i < f.palette.size(); ++i) f.palette[i] = static_cast<uint8_t>(i * 3 + seed);
    return f;
}

// "w12.png" and the like, built by appending (a concatenation of temporaries trips a
// false -Wrestrict in GCC 12's release builds).
std::string file_name(const char* prefix, int n) {
    std::string name = prefix;
    name.append(std::to_string(n)).append(".png");
    return name;
}

TEST(PngWorkers, EachFileHoldsTheBytesOfADirectWrite) {
    const fs::path dir = support::temp_path("png_workers");
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        host::PngWorkers workers;
        for (int n = 0; n < 40; ++n) workers.write((dir / file_name("w", n)).string(), pattern_frame(n), 1);
        workers.wait();
        EXPECT_TRUE(workers.failure().path.empty());
    }
    for (int n = 0; n < 40; n += 13) {
        const emu::Frame f = pattern_frame(n);
        const fs::path direct = dir / file_name("d", n);
        ASSERT_TRUE(formats::png_write_indexed(direct.string(), f.width, f.height, f.pixels, f.palette, 1));
        EXPECT_EQ(read_bytes(dir / file_name("w", n)), read_bytes(direct)) << n;
    }
    fs::remove_all(dir);
}

TEST(PngWorkers, AFailedWriteIsReportedWithItsPath) {
    host::PngWorkers workers;
    workers.write("/nonexistent-folder/frame.png", pattern_frame(0), 1);
    workers.wait();
    EXPECT_EQ(workers.failure().path, "/nonexistent-folder/frame.png");
    EXPECT_EQ(workers.failure().error_number, ENOENT);
}

}  // namespace
