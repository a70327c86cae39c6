// The text mode's character generator: 256 CP437 glyphs of 8x16 pixels, one byte a row,
// the leftmost pixel in bit 7. Generated at build time from Debian's console fonts.
#pragma once

#include <cstdint>

namespace emu {

extern const uint8_t kCp437Font[256][16];

}  // namespace emu
