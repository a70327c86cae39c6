// The video parameters of the text mode 03h (720x400, 9x16 cells) and mode 13h
// (320x200, 256 colours, chain-4), and the mode set that loads them. A mode set also
// loads the DAC and clears display memory (the text mode fills it with blanks in light
// grey).
#include "pc/emu/vga/vga_modes.h"

#include <algorithm>
#include <iterator>

#include "pc/emu/vga/vga.h"
#include "pc/emu/vga/vga_palette.h"

namespace emu {

namespace {

constexpr VgaMode kModes[] = {
    {0x03,
     true,
     80,
     0x1000,
     16,
     0x0607,
     0x67,
     {0x03, 0x00, 0x03, 0x00, 0x02},
     {0x5F, 0x4F, 0x50, 0x82, 0x55, 0x81, 0xBF, 0x1F, 0x00, 0x4F, 0x0D, 0x0E, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x1F, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A,
      0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x0C, 0x00, 0x0F, 0x08, 0x00}},
    {0x13,
     false,
     40,
     0xFA00,
     8,
     0x0000,
     0x63,
     {0x03, 0x01, 0x0F, 0x00, 0x0E},
     {0x5F, 0x4F, 0x50, 0x82, 0x54, 0x80, 0xBF, 0x1F, 0x00, 0x41, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x9C, 0x8E, 0x8F, 0x28, 0x40, 0x96, 0xB9, 0xA3, 0xFF},
     {0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x05, 0x0F, 0xFF},
     {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
      0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x41, 0x00, 0x0F, 0x00, 0x00}},
};

}  // namespace

const VgaMode* vga_mode_find(uint8_t mode) {
    for (const VgaMode& m : kModes) {
        if (m.mode == mode) return &m;
    }
    return nullptr;
}

// Modes other than 03h and 13h are not modelled: the call changes nothing.
void Vga::set_mode(uint8_t mode) {
    if (const VgaMode* m = vga_mode_find(mode)) set_mode(*m);
}

void Vga::set_mode(const VgaMode& m) {
    mode_ = m.mode;
    misc = m.misc;
    std::copy(std::begin(m.seq), std::end(m.seq), seq.regs.begin());
    std::copy(std::begin(m.crtc), std::end(m.crtc), crtc.regs.begin());
    std::copy(std::begin(m.gc), std::end(m.gc), gc.regs.begin());
    std::copy(std::begin(m.ac), std::end(m.ac), ac.regs.begin());
    ac.index = AttributeController::kPaletteAddressSource;  // the display is on
    ac.data_next = false;
    dac.pel_mask = 0xFF;
    dac.write_index = dac.read_index = 0;
    dac.write_part = dac.read_part = 0;
    if (m.text) {
        vga_palette_text(dac.entries);
    } else {
        vga_palette_256(dac.entries);
    }
    memory_changed_ = true;
    chain4_.fill(0);
    for (auto& p : planes_) {
        p.fill(0);
    }
    if (m.text) {
        for (uint32_t i = 0; i < 0x8000; i += 2) {
            plane_set(0, i, 0x20);
            plane_set(1, i, 0x07);
        }
    }
}

}  // namespace emu
