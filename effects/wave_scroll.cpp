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

// The Backdrop offset of row 162 + s x 20 / 768 for each sum s of the three waves,
// 0 to 762: rows 162 to 181.
struct WaveRows {
    uint16_t offset[3 * 254 + 1];
};

constexpr WaveRows wave_rows() {
    WaveRows rows{};
    for (uint16_t s = 0; s < 3 * 254 + 1; ++s)
        rows.offset[s] = static_cast<uint16_t>((WaveTopRow + s * 20u / 768u) * 320);
    return rows;
}

constexpr WaveRows WaveRowOffsets = wave_rows();

// The wave's top row per column, from the right edge leftward.
void wave_fill_targets() {
    uint16_t a0 = wave_phase[0];
    uint16_t a1 = wave_phase[1];
    uint16_t a2 = wave_phase[2];
    for (int16_t x = 319; x >= 0; --x) {
        const uint16_t s =
            static_cast<uint16_t>(SineTable[a0 >> 8] + SineTable[a1 >> 8] + SineTable[a2 >> 8] + 3 * 127);
        WaveTargetTable[x] = static_cast<uint16_t>(WaveRowOffsets.offset[s] + x);
        a0 = static_cast<uint16_t>(a0 + ColumnStep[0]);
        a1 = static_cast<uint16_t>(a1 + ColumnStep[1]);
        a2 = static_cast<uint16_t>(a2 + ColumnStep[2]);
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
#pragma GCC unroll 16
        for (uint16_t r = 0; r < 16; ++r)
            if (glyph[r] != 0) target[r * 320] = WaveColourTable[r];
    }
    scroll_position = static_cast<uint16_t>(scroll_position + 2);
    if (scroll_position == WaveEndPosition) {
        scroll_position = 0;
        wave_active = 0;
    }
}
