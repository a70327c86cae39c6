// The background picture: a 320x159 indexed PNG whose palette keeps the entries that
// the show's effects rely on, compiled into the 64,768-byte Picture block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/content/source_refusals.h"
#include "formats/png_indexed.h"

namespace assettools {

constexpr int PictureWidth = 320;
constexpr int PictureImageRows = 159;
constexpr int PictureRows = 200;
constexpr int PictureLowEntries = 128;  // the image's entries; the lens owns the rest

// Entries with a fixed role, their stored 6-bit colours and what the show uses them for
// (the words a refusal and a palette file name them by).
struct FixedEntry {
    int index;
    uint8_t r, g, b;
    const char* role;
};
const std::vector<FixedEntry>& picture_fixed_entries();

// The balls' ramp between its fixed ends as today's picture has it, 105 to 114: the
// colours a new picture gets (any ramp that keeps the rule passes).
inline constexpr uint8_t SpriteRamp[10][3] = {{63, 63, 0}, {63, 58, 0}, {63, 54, 1}, {63, 49, 1}, {63, 45, 1},
                                              {63, 40, 2}, {63, 36, 2}, {63, 31, 2}, {63, 27, 3}, {63, 22, 3}};
constexpr int SpriteRampFirst = 105, SpriteRampLast = 114;
constexpr const char* SpriteRampRole = "the balls' ramp";

// The rows of the wave scroll take entries 115 to 127 with these greens (red 63, blue 0).
inline constexpr uint8_t WaveRampGreen[13] = {63, 58, 53, 47, 42, 37, 32, 26, 21, 16, 10, 5, 0};

// Pixels (rows 159 to 199 zero) followed by the 768-byte palette in 6-bit components.
// Every pixel and palette entry refused is added to `refusals` (an image of the wrong
// size only once); the block counts only when none was.
std::vector<uint8_t> picture_compile(const formats::IndexedImage& image, const std::string& file,
                                     SourceRefusals& refusals);
// The same, the first refusal thrown (ToolError).
std::vector<uint8_t> picture_compile(const formats::IndexedImage& image, const std::string& file);

}  // namespace assettools
