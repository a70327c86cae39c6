// The title scroll: one column a frame along rows 172 to 187, flashing white and black.
#include "assets/assets.h"
#include "effects/scroller.h"

namespace {

constexpr uint16_t TitleTopRow = 172;

// A 10-frame cycle: 4 frames lit, a turn, 4 frames dark, a turn. A turning frame draws
// nothing and does not move the text.
bool title_flash_step() {
    if (flash_dimming == 0) {
        flash_colour = 4;
        if (++flash_count > 4) {
            flash_dimming = 1;
            return false;
        }
    } else {
        flash_colour = 0;
        if (--flash_count == 0) {
            flash_dimming = 0;
            return false;
        }
    }
    return true;
}

}  // namespace

void title_scroll_step() {
    if (!title_flash_step()) return;
    uint8_t* band = Picture + TitleTopRow * 320;
    const uint16_t* column = TitleColumns + scroll_position;
    const uint8_t colour = flash_colour;
    for (uint16_t x = 0; x < 320; ++x) {
        const uint8_t* glyph = Font + column[x];
        uint8_t* target = band + x;
#pragma GCC unroll 16
        for (uint16_t r = 0; r < 16; ++r)
            if (glyph[r] != 0) target[r * 320] = colour;
    }
    if (++scroll_position == TitleEndPosition) {
        scroll_position = 0;
        wave_active = 1;
    }
}
