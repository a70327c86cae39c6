// Small image files of every kind a sysop may hand the kit, written by the tests
// themselves: PNG in each colour type and depth, JPEG, and damaged ones.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace assettest {

// The colour of pixel x,y as red, green, blue, alpha.
using PixelColour = std::function<std::array<uint8_t, 4>(int x, int y)>;

// libpng's colour type and depth (8 or 16); grey types take the red component.
void write_png(const std::string& path, int width, int height, int colour_type, int depth, const PixelColour& colour,
               bool interlaced = false);
// With an Exif block naming `orientation` when it is not 0, in big-endian (Motorola)
// byte order or little-endian (Intel).
// `cmyk` writes four components (the colour's and alpha as K) instead.
void write_jpeg(const std::string& path, int width, int height, const PixelColour& colour, bool grey = false,
                int orientation = 0, bool big_endian = true, bool cmyk = false);
// A PNG of a header claiming this size and the start of its pixels only.
void write_png_header_only(const std::string& path, uint32_t width, uint32_t height);

// A PNG chunk: length, type, data and CRC.
std::string png_chunk(const char* type, const std::string& data);

std::string file_bytes(const std::string& path);
void put_bytes(const std::string& path, const std::string& bytes);

}  // namespace assettest
