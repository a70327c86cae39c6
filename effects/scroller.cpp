// The scrollers' shared state and the column tables that unroll the two texts.
#include "effects/scroller.h"

#include "assets/assets.h"
#include "vga/random.h"

uint16_t TitleColumns[320 + content_layout::TextColumnsMost + 320];
uint16_t WaveColumns[320 + content_layout::TextColumnsMost + 320];
uint16_t TitleEndPosition = 0;
uint16_t WaveEndPosition = 0;
uint8_t wave_active = 0;
uint16_t scroll_position = 0;
uint8_t flash_count = 0;
uint8_t flash_dimming = 0;
uint8_t flash_colour = 0;
uint16_t wave_phase[3] = {0, 0, 0};
uint16_t WaveTargetTable[320];

namespace {

// 320 blank columns, then one Font byte offset per pixel column of the text, then 320
// blank columns, so each scroll enters from an empty band and leaves it empty.
void scroller_unroll(uint16_t* table, const uint16_t* first, const uint8_t* width, uint16_t count) {
    const uint16_t blank = static_cast<uint16_t>(FontBlankColumn * 16);
    for (uint16_t x = 0; x < 320; ++x) *table++ = blank;
    for (uint16_t k = 0; k < count; ++k)
        for (uint16_t c = 0; c < width[k]; ++c) *table++ = static_cast<uint16_t>((first[k] + c) * 16);
    for (uint16_t x = 0; x < 320; ++x) *table++ = blank;
}

}  // namespace

void scroller_init() {
    scroller_unroll(TitleColumns, TitleTextFirst, TitleTextWidth, TitleTextCount);
    scroller_unroll(WaveColumns, WaveTextFirst, WaveTextWidth, WaveTextCount);
    TitleEndPosition = static_cast<uint16_t>(320 + TitleTextColumns);
    WaveEndPosition = static_cast<uint16_t>((320 + WaveTextColumns + 1) / 2 * 2);
    wave_phase[0] = random_below(0xFFFF);
    wave_phase[1] = random_below(0xFFFF);
    wave_phase[2] = static_cast<uint16_t>(-random_below(0xFFFF));
}

void scroller_step() {
    if (wave_active == 1)
        wave_scroll_step();
    else
        title_scroll_step();
}
