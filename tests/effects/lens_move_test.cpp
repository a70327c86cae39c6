// The lens's path: positions from the two phases, their ranges and the drift's wrap;
// and what lens_init sets up besides the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "assets/assets.h"
#include "effects/lens.h"
#include "effects/sprites.h"
#include "tests/effects/effects_fixture.h"
#include "vga/random.h"

namespace {

using LensMove = effectstest::BackdropTest;
using Position = std::pair<int, int>;

TEST_F(LensMove, FirstTenPositionsFromPhaseZero) {
    const Position expected[] = {{191, 47}, {191, 47}, {191, 48}, {191, 49}, {191, 50},
                                 {191, 52}, {191, 52}, {190, 53}, {190, 55}, {190, 55}};
    lens_phase = 0;
    lens_drift = 0;
    for (int frame = 0; frame < 10; ++frame) {
        lens_move();
        EXPECT_EQ(Position(lens_x, lens_y), expected[frame]) << "frame " << frame;
    }
    EXPECT_EQ(lens_phase, 10);
    EXPECT_EQ(lens_drift, 10);
}

struct Extreme {
    uint8_t phase;
    uint16_t drift;
    int x, y;
};

// Phase 128 puts the cosine at -127; the row's sine index is (drift >> 3) + phase.
TEST_F(LensMove, ReachesTheEndsOfItsRanges) {
    const Extreme cases[] = {
        {0, 0, 191, 47},       // cosine 127, sine 0
        {128, 0, 1, 47},       // cosine -127
        {64, 0, 97, 85},       // sine index 64
        {192, 0, 97, 7},       // sine index 192
        {0, 64 * 8, 191, 85},  // the drift alone reaches index 64
        {128, 2047, 1, 47},    // index (255 + 128) mod 256 = 127: sine 3
    };
    for (const Extreme& c : cases) {
        lens_phase = c.phase;
        lens_drift = c.drift;
        lens_move();
        EXPECT_EQ(lens_x, c.x) << "phase " << int(c.phase) << " drift " << c.drift;
        EXPECT_EQ(lens_y, c.y) << "phase " << int(c.phase) << " drift " << c.drift;
    }
}

TEST_F(LensMove, DriftWrapsFrom2047ToZero) {
    lens_drift = 2046;
    lens_move();
    EXPECT_EQ(lens_drift, 2047);
    lens_move();
    EXPECT_EQ(lens_drift, 0);
    lens_phase = 255;
    lens_move();
    EXPECT_EQ(lens_phase, 0);
}

// Over the whole 2048-frame path from any start: the window stays in columns 1 to 191
// and rows 7 to 85, moves at most 3 each way a frame, and the path closes.
TEST_F(LensMove, StaysInRangeAndStepsAtMostThree) {
    const std::pair<uint8_t, uint16_t> starts[] = {{0, 0}, {77, 1500}, {255, 2047}};
    for (auto [phase, drift] : starts) {
        lens_phase = phase;
        lens_drift = drift;
        lens_move();
        int min_x = lens_x, max_x = lens_x, min_y = lens_y, max_y = lens_y;
        const int first_x = lens_x, first_y = lens_y;
        for (int frame = 1; frame <= 2048; ++frame) {
            const int last_x = lens_x, last_y = lens_y;
            lens_move();
            ASSERT_LE(std::abs(lens_x - last_x), 3);
            ASSERT_LE(std::abs(lens_y - last_y), 3);
            min_x = std::min<int>(min_x, lens_x);
            max_x = std::max<int>(max_x, lens_x);
            min_y = std::min<int>(min_y, lens_y);
            max_y = std::max<int>(max_y, lens_y);
        }
        EXPECT_EQ(lens_x, first_x);
        EXPECT_EQ(lens_y, first_y);
        EXPECT_EQ(min_x, 1);
        EXPECT_EQ(max_x, 191);
        EXPECT_EQ(min_y, 7);
        EXPECT_EQ(max_y, 85);
    }
}

TEST_F(LensMove, InitSpreadsTheSpritesAndDrawsBothPhasesInOrder) {
    random_state = 1;  // next states 149, then 11249
    lens_init();
    EXPECT_EQ(lens_phase, (149u * 256u) >> 16);
    EXPECT_EQ(lens_drift, (11249u * 2048u) >> 16);
    const uint8_t orbit[] = {0, 36, 72, 108, 144, 180, 216};
    const uint8_t bob[] = {0, 108, 216, 68, 176, 28, 136};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(SpriteTable[i].orbit_angle, orbit[i]);
        EXPECT_EQ(SpriteTable[i].bob_angle, bob[i]);
    }
    EXPECT_EQ(lens_x, 0);  // the position waits for the first lens_move
    EXPECT_EQ(lens_y, 0);
}

TEST_F(LensMove, InitCopiesThePicturesColoursIntoTheUpperHalf) {
    uint8_t* palette = Picture + PicturePaletteOffset;
    for (int b = 0; b < 384; ++b) palette[b] = static_cast<uint8_t>(b % 64);
    std::fill(palette + 384, palette + 768, 0);
    random_state = 1;
    lens_init();
    for (int b = 0; b < 384; ++b) {
        ASSERT_EQ(palette[b], b % 64);
        ASSERT_EQ(palette[384 + b], b % 64) << "byte " << 384 + b;
    }
}

}  // namespace
