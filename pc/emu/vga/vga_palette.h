// The DAC contents that a BIOS mode set loads.
#pragma once

#include <array>
#include <cstdint>

namespace emu {

void vga_palette_256(std::array<std::array<uint8_t, 3>, 256>& dac);   // mode 13h
void vga_palette_text(std::array<std::array<uint8_t, 3>, 256>& dac);  // mode 3: 0-63
}  // namespace emu
