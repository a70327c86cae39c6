// The lens's per-frame work: the Backdrop through the offset table into the window,
// and the window onto the Screen.
#include "assets/assets.h"
#include "effects/lens.h"
#include "pc/pc.h"

uint8_t LensWindow[128 * 70];

// Every Backdrop pixel is below 128 and every add byte is 0 or 128, so one 16-bit add
// recolours both pixels of a pair without a carry between them.
void lens_render() {
    const uint16_t base = static_cast<uint16_t>(lens_x + 320 * lens_y);
    const uint16_t* offset = LensOffsetTable;
    uint8_t* out = LensWindow;
    for (const uint16_t add : LensAddTable) {
        const uint8_t left = Picture[static_cast<uint16_t>(base + offset[0])];
        const uint8_t right = Picture[static_cast<uint16_t>(base + offset[1])];
        const uint16_t pair = static_cast<uint16_t>((left | right << 8) + add);
        out[0] = static_cast<uint8_t>(pair);
        out[1] = static_cast<uint8_t>(pair >> 8);
        offset += 2;
        out += 2;
    }
}

void lens_copy() {
    uint16_t screen = static_cast<uint16_t>(lens_y * 320 + lens_x);
    for (uint16_t row = 0; row < 70; ++row, screen += 320)
        pc::vram_copy(screen, LensWindow + row * 128, 128);
}
