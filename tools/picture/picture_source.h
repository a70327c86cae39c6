// The background picture: a 320x159 indexed PNG whose palette keeps the entries that
// the show's effects rely on, compiled into the 64,768-byte Picture block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/png_indexed.h"

namespace assettools {

constexpr int PictureWidth = 320;
constexpr int PictureImageRows = 159;
constexpr int PictureRows = 200;
constexpr int PictureLowEntries = 128;  // the image's entries; the lens owns the rest

// Entries with a fixed role and their stored 6-bit colours.
struct FixedEntry {
    int index;
    uint8_t r, g, b;
};
const std::vector<FixedEntry>& picture_fixed_entries();

// The rows of the wave scroll take entries 115 to 127 with these greens (red 63, blue 0).
inline constexpr uint8_t WaveRampGreen[13] = {63, 58, 53, 47, 42, 37, 32, 26, 21, 16, 10, 5, 0};

// Pixels (rows 159 to 199 zero) followed by the 768-byte palette in 6-bit components.
std::vector<uint8_t> picture_compile(const formats::IndexedImage& image, const std::string& file);

}  // namespace assettools
