// The picture compiler on any file given as the picture PNG.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/common/tool_error.h"
#include "formats/content/picture_source.h"

namespace {

// libpng reads from a file; one per process, in memory-backed /dev/shm when it exists.
const std::string& scratch_path() {
    static const std::string path = (access("/dev/shm", W_OK) == 0 ? std::string("/dev/shm") : std::string("/tmp")) +
                                    "/lunagrove-fuzz-picture-" + std::to_string(getpid()) + ".png";
    return path;
}

// libpng takes an image of up to 10^6 x 10^6 pixels, and the reader allocates what the
// header claims before it finds the data missing. An input that claims more than this
// would only measure the machine's memory.
bool claims_too_many_pixels(const uint8_t* data, size_t size) {
    if (size < 24) return false;
    auto be32 = [&](size_t at) {
        return uint64_t{data[at]} << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
    };
    return be32(16) * be32(20) > (uint64_t{1} << 26);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (claims_too_many_pixels(data, size)) return 0;
    std::FILE* f = std::fopen(scratch_path().c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    try {
        assettools::picture_compile(formats::png_read_indexed(scratch_path()), "picture.png");
    } catch (const assettools::ToolError&) {
    }
    std::remove(scratch_path().c_str());
    return 0;
}
