// The wave scroll: two columns a frame, each screen column lifted by the sum of three
// travelling sine waves and shaded row by row from yellow to red.
#include "assets/assets.h"
#include "effects/scroller.h"
#include "effects/sine.h"

namespace {

constexpr uint16_t WaveTopRow = 162;

// Phase steps per frame and per screen column (8.8 angles, modulo 65536).
constexpr uint16_t FrameStep[3] = {static_cast<uint16_t>(-0x111), 0x5F, static_cast<uint16_t>(-0xEA)};
constexpr uint16_t ColumnStep[3] = {0x12A, static_cast<uint16_t>(-0x222), static_cast<uint16_t>(-0xEF)};

// The wave's top row per column, from the right edge leftward; s in 0..762 maps to
// rows 162 to 181.
void wave_fill_targets() {
    uint16_t a[3] = {wave_phase[0], wave_phase[1], wave_phase[2]};
    for (int16_t x = 319; x >= 0; --x) {
        uint16_t s = 0;
        for (uint8_t w = 0; w < 3; ++w) {
            s = static_cast<uint16_t>(s + SineTable[a[w] >> 8] + 127);
            a[w] = static_cast<uint16_t>(a[w] + ColumnStep[w]);
        }
        const uint16_t y = static_cast<uint16_t>(s * 20u / 768u);
        WaveTargetTable[x] = static_cast<uint16_t>((WaveTopRow + y) * 320 + x);
    }
}

}  // namespace

void wave_scroll_step() {
    for (uint8_t w = 0; w < 3; ++w) wave_phase[w] = static_cast<uint16_t>(wave_phase[w] + FrameStep[w]);
    wave_fill_targets();
    const uint16_t* column = WaveColumns + scroll_position;
    for (uint16_t x = 0; x < 320; ++x) {
        const uint8_t* glyph = Font + column[x];
        uint8_t* target = Picture + WaveTargetTable[x];
        for (uint16_t r = 0; r < 16; ++r)
            if (glyph[r] != 0) target[r * 320] = WaveColourTable[r];
    }
    scroll_position = static_cast<uint16_t>(scroll_position + 2);
    if (scroll_position == WaveEndPosition) {
        scroll_position = 0;
        wave_active = 0;
    }
}
