// The lens's per-frame work: the Backdrop through the offset table into the window,
// and the window onto the Screen.
#include "assets/assets.h"
#include "effects/block.h"
#include "effects/lens.h"
#include "pc/pc.h"

uint8_t LensWindow[128 * 70];
LensSpan LensSpans[70];
uint16_t lens_offset_top = 0;

namespace {

constexpr uint16_t WindowRows = 70;
constexpr uint16_t WindowPairs = 64;

// Every Backdrop pixel is below 128 and every add byte is 0 or 128, so one 16-bit add
// recolours both pixels of a pair without a carry between them.
inline void lens_pair(const uint8_t* source, const uint16_t* offset, uint16_t add, uint8_t* out) {
    const uint16_t pair = static_cast<uint16_t>((source[offset[0]] | source[offset[1]] << 8) + add);
    out[0] = static_cast<uint8_t>(pair);
    out[1] = static_cast<uint8_t>(pair >> 8);
}

// The whole window through the tables, each sample's offset taken modulo 65536.
void lens_render_wrapping(uint16_t base) {
    const uint16_t* offset = LensOffsetTable;
    uint8_t* out = LensWindow;
    for (const uint16_t add : LensAddTable) {
        const uint16_t sample[2] = {static_cast<uint16_t>(base + offset[0]), static_cast<uint16_t>(base + offset[1])};
        lens_pair(Picture, sample, add, out);
        offset += 2;
        out += 2;
    }
}

// One row's span: `pairs` pairs through the tables, without wrapping the offsets.
void lens_span(const uint8_t* corner, const uint16_t* offset, const uint16_t* add, uint8_t* out, uint16_t pairs) {
#pragma GCC unroll 4
    for (uint16_t p = 0; p != pairs; ++p) lens_pair(corner, offset + 2 * p, add[p], out + 2 * p);
}

}  // namespace

// Outside its span a row shows the Backdrop under it unchanged, so each row is copied
// whole and then only the span goes through the tables. When no sample can pass 65535
// the offsets need no wrapping.
void lens_render() {
    const uint16_t base = static_cast<uint16_t>(lens_x + 320 * lens_y);
    if (base + static_cast<uint32_t>(lens_offset_top) > 0xFFFF) {
        lens_render_wrapping(base);
        return;
    }
    const uint8_t* corner = Picture + base;
    for (uint16_t r = 0; r < WindowRows; ++r) {
        uint8_t* out = LensWindow + r * 128;
        block_copy(out, corner + r * 320, 128);
        const LensSpan span = LensSpans[r];
        const uint16_t k = static_cast<uint16_t>(r * WindowPairs + span.first_pair);
        lens_span(corner, LensOffsetTable + 2 * k, LensAddTable + k, LensWindow + 2 * k,
                  static_cast<uint16_t>(span.end_pair - span.first_pair));
    }
}

void lens_copy() {
    pc::vram_copy_rows(static_cast<uint16_t>(lens_y * 320 + lens_x), 320, LensWindow, 128, 128, WindowRows);
}
