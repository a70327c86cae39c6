// The CPU's view of display memory: the graphics controller's window and the
// sequencer's plane selection (chain-4, odd/even, or planar through the map mask).
// Writes use write mode 0 with no set/reset, rotation or logical operation.
#include <algorithm>
#include <cstring>

#include "pc/emu/vga/vga.h"

namespace emu {

namespace {

struct Window {
    uint32_t base;
    uint32_t size;
};

// By the graphics controller's memory map.
constexpr Window kWindows[4] = {{0xA0000, 0x20000}, {0xA0000, 0x10000}, {0xB0000, 0x8000}, {0xB8000, 0x8000}};

// Chain-4 with every plane enabled: the CPU's bytes lie in the chain-4 view as written.
bool chained_whole(const Sequencer& seq) { return seq.chain4() && seq.map_mask() == 0x0F; }

}  // namespace

bool Vga::window(uint32_t linear, uint32_t* offset) const {
    const Window& w = kWindows[gc.memory_map()];
    if (linear < w.base || linear >= w.base + w.size) {
        return false;
    }
    *offset = (linear - w.base) & 0xFFFF;
    return true;
}

void Vga::mem_write(uint32_t offset, uint8_t value) {
    memory_changed_ = true;
    const uint8_t mask = seq.map_mask();
    if (seq.chain4()) {
        if (mask & (1u << (offset & 3))) {
            chain4_[offset & 0xFFFF] = value;
        }
        return;
    }
    if (seq.odd_even()) {  // even addresses to planes 0 and 2, odd to 1 and 3
        for (uint32_t p = offset & 1; p < 4; p += 2) {
            if (mask & (1u << p)) {
                plane_set(p, offset & 0xFFFE, value);
            }
        }
        return;
    }
    for (uint32_t p = 0; p < 4; ++p) {
        if (mask & (1u << p)) {
            plane_set(p, offset, value);
        }
    }
}

uint8_t Vga::mem_read(uint32_t offset) const {
    if (seq.chain4()) {
        return chain4_[offset & 0xFFFF];
    }
    if (seq.odd_even()) {  // the address's low bit picks the plane of the selected pair
        uint32_t p = (offset & 1) | (gc.read_map_select() & 2u);
        return plane(p, offset & 0xFFFE);
    }
    return plane(gc.read_map_select(), offset);
}

namespace {

// The parts of a block that wraps at 64 KB: `each(at, first, n)` for each run.
template <typename F>
void in_runs(uint32_t offset, uint32_t count, F&& each) {
    for (uint32_t done = 0; done < count;) {
        const uint32_t at = (offset + done) & 0xFFFF;
        const uint32_t n = std::min(count - done, 0x10000 - at);
        each(at, done, n);
        done += n;
    }
}

}  // namespace

void Vga::mem_fill(uint32_t offset, uint8_t value, uint32_t count) {
    memory_changed_ = true;
    if (chained_whole(seq)) {
        in_runs(offset, count, [&](uint32_t at, uint32_t, uint32_t n) { std::memset(chain4_.data() + at, value, n); });
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        mem_write((offset + i) & 0xFFFF, value);
    }
}

void Vga::mem_copy(uint32_t offset, const uint8_t* source, uint32_t count) {
    memory_changed_ = true;
    if (chained_whole(seq)) {
        in_runs(offset, count,
                [&](uint32_t at, uint32_t first, uint32_t n) { std::memcpy(chain4_.data() + at, source + first, n); });
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        mem_write((offset + i) & 0xFFFF, source[i]);
    }
}

}  // namespace emu
