// The CPU's view of display memory: the graphics controller's window and the
// sequencer's plane selection (chain-4, odd/even, or planar through the map mask).
// Writes use write mode 0 with no set/reset, rotation or logical operation.
#include "pc/emu/vga.h"

namespace emu {

namespace {

struct Window {
    uint32_t base;
    uint32_t size;
};

// Graphics controller 06h bits 3-2.
constexpr Window kWindows[4] = {
    {0xA0000, 0x20000}, {0xA0000, 0x10000}, {0xB0000, 0x8000}, {0xB8000, 0x8000}};

bool chain4(const Sequencer& seq) { return (seq[4] & 0x08) != 0; }
bool odd_even(const Sequencer& seq) { return (seq[4] & 0x04) == 0; }

}  // namespace

bool Vga::window(uint32_t linear, uint32_t* offset) const {
    const Window& w = kWindows[(gc[6] >> 2) & 3];
    if (linear < w.base || linear >= w.base + w.size) {
        return false;
    }
    *offset = (linear - w.base) & 0xFFFF;
    return true;
}

void Vga::mem_write(uint32_t offset, uint8_t value) {
    uint8_t mask = seq[2] & 0x0F;
    if (chain4(seq)) {
        uint32_t plane = offset & 3;
        if (mask & (1u << plane)) {
            planes[plane][offset & 0xFFFC] = value;
        }
        return;
    }
    if (odd_even(seq)) {  // even addresses to planes 0 and 2, odd to 1 and 3
        for (uint32_t plane = offset & 1; plane < 4; plane += 2) {
            if (mask & (1u << plane)) {
                planes[plane][offset & 0xFFFE] = value;
            }
        }
        return;
    }
    for (uint32_t plane = 0; plane < 4; ++plane) {
        if (mask & (1u << plane)) {
            planes[plane][offset] = value;
        }
    }
}

uint8_t Vga::mem_read(uint32_t offset) const {
    if (chain4(seq)) {
        return planes[offset & 3][offset & 0xFFFC];
    }
    if (odd_even(seq)) {
        uint32_t plane = (offset & 1) | (gc[4] & 2);
        return planes[plane][offset & 0xFFFE];
    }
    return planes[gc[4] & 3][offset];
}

}  // namespace emu
