// Reads a PNG back through libpng without any transformation, for the writers' tests.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

struct DecodedPng {
    png_uint_32 width = 0, height = 0;
    int bit_depth = 0, colour_type = -1, palette_size = 0;
    std::vector<png_color> palette;
    std::vector<uint8_t> pixels;  // one byte a pixel, as an 8-bit image stores it
};

// An unreadable file gives an empty image (width and height 0).
DecodedPng read_png(const std::filesystem::path& path);
