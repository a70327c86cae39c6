// The ball images: sprites.txt draws each of the seven balls in both sizes with a
// character per pixel and a legend of palette indices; they compile to the SpriteSheet.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/content/source_refusals.h"

namespace assettools {

constexpr int SpriteCount = 7;
constexpr int SpriteSmallWidth = 17;
constexpr int SpriteLargeWidth = 19;
constexpr int SpriteLargeBase = 7 * 17 * 14;                    // 1666
constexpr int SpriteSheetSize = SpriteLargeBase + 7 * 19 * 16;  // 3794

// Offset of sprite i's image of width w in the sheet.
inline int sprite_offset(int i, int w) { return w == SpriteSmallWidth ? i * 17 * 14 : SpriteLargeBase + i * 19 * 16; }

// Every line and pixel refused is added to `refusals`; the sheet counts only when none was.
std::vector<uint8_t> sprites_compile(const std::string& text, const std::string& file, SourceRefusals& refusals);
// The same, the first refusal thrown (ToolError).
std::vector<uint8_t> sprites_compile(const std::string& text, const std::string& file);

}  // namespace assettools
