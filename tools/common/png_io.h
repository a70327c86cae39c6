// 8-bit indexed PNG files, read and written with libpng.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assettools {

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;                    // one index a byte, rows top down
    std::vector<std::array<uint8_t, 3>> palette;    // 8-bit red, green, blue
};

// Refuses (ToolError) anything but an 8-bit palette image.
IndexedImage png_read_indexed(const std::string& path);
void png_write_indexed(const std::string& path, const IndexedImage& image);

// The DAC's 6-bit components and PNG's 8-bit ones, converted both ways without loss.
inline uint8_t dac_from_8bit(uint8_t v) { return static_cast<uint8_t>((v * 63 + 127) / 255); }
inline uint8_t dac_to_8bit(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }

}  // namespace assettools
