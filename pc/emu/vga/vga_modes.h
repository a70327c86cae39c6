// The BIOS's video parameters, one row a mode: what the BIOS keeps of the mode in its
// data area, and the registers the card is loaded with.
#pragma once

#include <cstdint>

namespace emu {

struct VgaMode {
    uint8_t mode;
    bool text;
    // The BIOS data area's words and bytes for the mode.
    uint16_t columns;
    uint16_t page_size;  // bytes
    uint8_t char_height;
    uint16_t cursor_type;  // start line << 8 | end line, as the BIOS reports it
    // The registers.
    uint8_t misc;
    uint8_t seq[5];
    uint8_t crtc[25];
    uint8_t gc[9];
    uint8_t ac[21];
};

// The row of BIOS mode `mode`, or nullptr for a mode not modelled (only 03h and 13h are).
const VgaMode* vga_mode_find(uint8_t mode);

}  // namespace emu
