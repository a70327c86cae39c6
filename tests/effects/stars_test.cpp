// The star band: the random field, drifting and wrapping, the twinkle, and the band's
// clear and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "assets/assets.h"
#include "effects/stars.h"
#include "pc/pc.h"
#include "tests/effects/effects_fixture.h"
#include "vga/random.h"

namespace {

class Stars : public effectstest::ScreenTest {
protected:
    // 50 stars far from both edges, one to a column, speeds 1, 2, 3 in turn.
    void place_field() {
        for (int i = 0; i < 50; ++i) {
            star_x[i] = static_cast<int16_t>(100 + 4 * i);
            star_row[i] = static_cast<uint8_t>(161 + i % 38);
            star_speed[i] = static_cast<uint8_t>(1 + i % 3);
        }
        random_state = 1;
    }

    void frame() {
        band_clear();
        stars_step();
    }

    int band_pixels() const {
        return static_cast<int>(
            std::count_if(Picture + 161 * 320, Picture + 199 * 320, [](uint8_t b) { return b != 0; }));
    }
};

TEST_F(Stars, InitDrawsAllColumnsThenAllRowsThenAllSpeedsFromANewSeed) {
    random_state = 4321;  // stars_init must not use what was there
    uint32_t state = pc::bios_ticks_low();
    auto draw = [&state](uint32_t range) {
        state = (75 * state + 74) % 65537;
        return (state * range) >> 16;
    };
    stars_init();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(star_x[i], draw(320)) << "star " << i;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(star_row[i], 161 + draw(38)) << "star " << i;
    for (int i = 0; i < 50; ++i) EXPECT_EQ(star_speed[i], 1 + draw(3)) << "star " << i;
    EXPECT_EQ(random_state, state);
}

struct EdgeCase {
    int16_t x;
    uint8_t speed;
    int16_t drawn_at;  // -1: not drawn this frame (wrapped)
};

// Star 10 alone at an edge; the rest of the field stays in the middle.
TEST_F(Stars, StarsAtTheEdges) {
    const EdgeCase cases[] = {
        {3, 3, 0},                     // exactly 0 is drawn in column 0
        {0, 1, -1},                    // below 0: wraps, not drawn
        {2, 3, -1},    {319, 1, 318},  // a start column of 319 moves before it is drawn
        {319, 3, 316},
    };
    for (const EdgeCase& c : cases) {
        place_field();
        star_x[10] = c.x;
        star_speed[10] = c.speed;
        star_row[10] = 170;
        frame();
        if (c.drawn_at < 0) {
            EXPECT_EQ(star_x[10], 319);
            EXPECT_GE(star_row[10], 161);
            EXPECT_LE(star_row[10], 198);
            EXPECT_EQ(band_pixels(), 49) << "x " << c.x;
        } else {
            EXPECT_EQ(star_x[10], c.drawn_at);
            EXPECT_EQ(backdrop(c.drawn_at, 170), c.speed) << "x " << c.x;
        }
        EXPECT_EQ(star_speed[10], c.speed);
    }
}

TEST_F(Stars, AWrappedStarReappearsInItsNewRowAtColumn319MinusItsSpeed) {
    for (uint8_t speed = 1; speed <= 3; ++speed) {
        place_field();
        star_x[10] = 0;
        star_speed[10] = speed;
        frame();
        const uint8_t new_row = star_row[10];
        frame();
        EXPECT_EQ(star_x[10], 319 - speed);
        EXPECT_EQ(backdrop(319 - speed, new_row), speed);
        EXPECT_EQ(band_pixels(), 50);
    }
}

// Drawn stars are counted from star 49 down to star 0, frame after frame; every 128th
// is drawn brighter: colour 3 for speed 1, colour 4 for speeds 2 and 3.
TEST_F(Stars, EveryHundredTwentyEighthDrawnStarTwinkles) {
    place_field();
    int drawn = 0;
    for (int f = 0; f < 12; ++f) {
        frame();
        for (int i = 49; i >= 0; --i) {
            ++drawn;
            const int expected = drawn % 128 == 0 ? (star_speed[i] == 1 ? 3 : 4) : star_speed[i];
            ASSERT_EQ(backdrop(star_x[i], star_row[i]), expected) << "frame " << f << " star " << i;
        }
    }
    EXPECT_EQ(twinkle_counter, 600 % 128);
}

TEST_F(Stars, TheTwinkleCountsOnlyDrawnStars) {
    place_field();
    twinkle_counter = 127;
    star_x[49] = 0;  // the first star stepped wraps
    frame();
    EXPECT_EQ(backdrop(star_x[48], star_row[48]), star_speed[48] == 1 ? 3 : 4);
    EXPECT_EQ(twinkle_counter, 48);
}

// A long run from a random field: no star ever in column 319 or outside rows 161 to 198,
// the frame lines in rows 160 and 199 untouched, and every star keeps its speed.
TEST_F(Stars, ALongRunKeepsColumn319EmptyTheFrameLinesAndTheSpeeds) {
    stars_init();
    const std::vector<uint8_t> speeds(star_speed, star_speed + 50);
    std::fill(Picture + 160 * 320, Picture + 161 * 320, 5);
    std::fill(Picture + 199 * 320, Picture + 200 * 320, 5);
    int wraps = 0;
    for (int f = 0; f < 1500; ++f) {
        std::array<int16_t, 50> before;
        std::copy(star_x, star_x + 50, before.begin());
        frame();
        for (int i = 0; i < 50; ++i) wraps += star_x[i] > before[i];
        for (int row = 161; row < 199; ++row) ASSERT_EQ(backdrop(319, row), 0) << "frame " << f;
        for (int column = 0; column < 320; ++column) {
            ASSERT_EQ(backdrop(column, 160), 5);
            ASSERT_EQ(backdrop(column, 199), 5);
        }
    }
    EXPECT_GT(wraps, 100);
    EXPECT_EQ(std::vector<uint8_t>(star_speed, star_speed + 50), speeds);
    for (int i = 0; i < 50; ++i) {
        EXPECT_GE(star_row[i], 161);
        EXPECT_LE(star_row[i], 198);
    }
}

TEST_F(Stars, BandClearAndCopiesTouchTheirRowsOnly) {
    fill_pattern(0, 200);
    band_clear();
    for (int row = 0; row < 200; ++row) {
        const bool band = row >= 161 && row <= 198;
        for (int column = 0; column < 320; column += 7)
            ASSERT_EQ(backdrop(column, row), band ? 0 : effectstest::pattern_pixel(row * 320 + column));
    }
    fill_pattern(0, 200);
    band_copy();
    const std::vector<uint8_t> plain = screen();
    band_copy_framed();
    const std::vector<uint8_t> framed = screen();
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            const int pixel = backdrop(column, row);
            ASSERT_EQ(plain[row * 320 + column], row >= 161 && row <= 198 ? pixel : 0);
            ASSERT_EQ(framed[row * 320 + column], row >= 160 ? pixel : 0);
        }
    }
}

}  // namespace
