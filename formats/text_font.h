// The text mode's character set as pictures: an 8x16 glyph for each of the 256 codes of
// code page 437, taken from PSF1 console fonts that carry a Unicode table (Debian's
// console-setup-linux has them). Each code looks in the fonts in the order given.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

// One byte a row, top row first, the leftmost pixel in bit 7.
using TextGlyphs = std::array<std::array<uint8_t, 16>, 256>;

// Throws FormatError naming a font that is not an 8x16 PSF1 font with a Unicode table,
// or the code that none of the fonts has a glyph for.
TextGlyphs text_font_load(const std::vector<std::string>& psf_gz_paths);

// The same glyphs kept as a file of their own: 4,096 bytes, 16 a code in code order.
// The kit carries one instead of the console fonts. Throws FormatError naming a file
// that cannot be read or is not that size.
constexpr size_t TextGlyphsFileSize = 256 * 16;
TextGlyphs text_glyphs_read(const std::string& path);

}  // namespace formats
