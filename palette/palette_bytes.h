// Where the palette work finds its bytes: the Picture's palette block and the DAC ports.
#pragma once

#include <cstdint>

#include "assets/assets.h"
#include "vga/vga_ports.h"

namespace palette {

using vga::DacDataPort;
using vga::DacReadIndexPort;
using vga::DacWriteIndexPort;

constexpr uint16_t UpperHalfFirstByte = 128 * 3;  // entries 128-255: the lens's half
constexpr uint16_t HalfBytes = 384;

// The Picture's palette, rewritten in place by the pulse, the morph and the fade-out.
inline uint8_t* picture_palette() { return Picture + PicturePaletteOffset; }

}  // namespace palette
