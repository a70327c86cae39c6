// 8-bit indexed PNG files, read and written with libpng; RGB ones written.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;                  // one index a byte, rows top down
    std::vector<std::array<uint8_t, 3>> palette;  // 8-bit red, green, blue
};

// zlib's level: 0 (stored) to 9 (smallest). Any fixed level gives the same bytes from
// run to run; 6 is what every file so far was written with.
constexpr int PngDefaultLevel = 6;

// The most pixels a PNG read may hold (16 MB of indices); its header is checked against
// it before anything is allocated.
constexpr uint32_t PngPixelLimit = 1u << 24;

// Refuses (FormatError) anything but an 8-bit palette image of at most PngPixelLimit
// pixels.
IndexedImage png_read_indexed(const std::string& path);
// The same for a file already read; `name` names it in the refusal.
IndexedImage png_decode_indexed(const std::vector<uint8_t>& bytes, const std::string& name);

// Writes the image; false, leaving no file, when it cannot be written or the image is
// not whole (no pixels, a pixel count that is not width x height, 0 or over 256 colours).
bool png_write_indexed(const std::string& path, const IndexedImage& image, int level = PngDefaultLevel);
// The bytes of the file png_write_indexed would write; false when the image is not whole.
bool png_encode_indexed(const IndexedImage& image, std::string* bytes, int level = PngDefaultLevel);
// The same for a frame of the emulated VGA: `pixels` row by row, a 256-entry palette.
bool png_write_indexed(const std::string& path, int width, int height, const std::vector<uint8_t>& pixels,
                       const std::array<uint8_t, 768>& palette, int level = PngDefaultLevel);
// An 8-bit RGB image: `rgb` is width x height x (red, green, blue), row by row.
bool png_write_rgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                   int level = PngDefaultLevel);

}  // namespace formats
