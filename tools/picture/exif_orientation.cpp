/*
 * Walks the first directory of the TIFF data inside an Exif block and returns its orientation, or
 * 1 as soon as a check fails. Tiff's readers follow the block's byte order but check no bounds, so
 * a size check has to come before each read.
 */
#include "tools/picture/exif_orientation.h"

#include <cstring>

namespace assettools {
namespace {

constexpr uint16_t OrientationTag = 0x0112, ShortType = 3;

struct Tiff {
    const uint8_t* p;
    size_t size;
    bool big_endian;

    // Subtracting rather than adding keeps a huge offset from wrapping round; size - at is worked
    // out only once at <= size holds.
    bool has(size_t at, size_t n) const { return at <= size && n <= size - at; }
    uint16_t u16(size_t at) const {
        return big_endian ? static_cast<uint16_t>(p[at] << 8 | p[at + 1])
                          : static_cast<uint16_t>(p[at + 1] << 8 | p[at]);
    }
    uint32_t u32(size_t at) const {
        return big_endian ? static_cast<uint32_t>(u16(at)) << 16 | u16(at + 2)
                          : static_cast<uint32_t>(u16(at + 2)) << 16 | u16(at);
    }
};

}  // namespace

int exif_orientation(const uint8_t* app1, size_t size) {
    // "Exif\0\0", then a TIFF header: byte order, 42, the first directory's offset.
    if (size < 6 + 8 || std::memcmp(app1, "Exif\0\0", 6) != 0) return 1;
    Tiff t{app1 + 6, size - 6, app1[6] == 'M'};
    if (!(std::memcmp(t.p, "II", 2) == 0 || std::memcmp(t.p, "MM", 2) == 0) || t.u16(2) != 42) return 1;
    const size_t directory = t.u32(4);
    if (!t.has(directory, 2)) return 1;
    const size_t entries = t.u16(directory);
    for (size_t i = 0; i < entries; ++i) {
        const size_t at = directory + 2 + 12 * i;
        if (!t.has(at, 12)) return 1;
        if (t.u16(at) != OrientationTag) continue;
        // A short sits in the first two of the four value bytes in either byte order, hence u16
        // and not u32.
        const int value = t.u16(at + 2) == ShortType ? t.u16(at + 8) : 0;
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

}  // namespace assettools
