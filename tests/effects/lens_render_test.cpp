// The lens through its tables: what the window shows of the Backdrop, and what reaches
// the Screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "assets/assets.h"
#include "effects/lens.h"
#include "effects/sprites.h"
#include "tests/effects/effects_fixture.h"
#include "vga/random.h"
#include "vga/vga.h"

namespace {

struct Corner {
    int16_t x, y;
};

// The path's extremes and its middle.
constexpr Corner Corners[] = {{1, 7}, {191, 85}, {97, 47}, {1, 85}, {191, 7}};

class LensRender : public effectstest::BackdropTest, public ::testing::WithParamInterface<Corner> {
protected:
    LensRender() {
        random_state = 1;
        lens_init();
        fill_pattern(0, 200);
        lens_x = GetParam().x;
        lens_y = GetParam().y;
        lens_render();
    }

    int window(int u, int v) const { return LensWindow[v * 128 + u]; }
    // The Backdrop byte `column` and `row` on from the corner, as a 16-bit offset: a
    // column past 319 runs on into the next row.
    int under(int column, int row) const { return Picture[(lens_x + 320 * lens_y + column + 320 * row) & 0xFFFF]; }
    static bool in_ellipse(int u, int v) {
        return 1960000 - 1225 * (u - 64) * (u - 64) - 1600 * (v - 35) * (v - 35) >= 392000;
    }
};

TEST_P(LensRender, OutsideTheEllipseShowsTheBackdropUnchanged) {
    for (int v = 0; v < 70; ++v)
        for (int u = 0; u < 128; ++u)
            if (!in_ellipse(u, v)) {
                ASSERT_EQ(window(u, v), under(u, v)) << u << ", " << v;
            }
}

TEST_P(LensRender, InsideTheEllipseShowsItsSourcePlus128) {
    for (int v = 0; v < 70; ++v) {
        for (int u = 0; u < 128; ++u) {
            if (!in_ellipse(u, v)) continue;
            const int column = LensColumnTable[v * 128 + u];
            const int row = LensRowTable[v * 128 + u];
            ASSERT_EQ(window(u, v), under(column, row) + 128) << u << ", " << v;
        }
    }
}

struct Sample {
    int u, v;         // window pixel
    int column, row;  // Backdrop pixel it shows, relative to the corner
};

TEST_P(LensRender, KnownPixelsShowTheirSources) {
    const Sample samples[] = {
        {64, 35, 64, 35},                     // the centre
        {63, 33, 63, 33},                     // maps onto itself, still recoloured
        {29, 35, 4, 35},                      // the ellipse's ends on the middle row
        {99, 35, 123, 35}, {64, 4, 128, 15},  // stored row 220: offset 70,464 wraps to 4,928
        {31, 23, 255, 5},                     // stored column 255: offset 1,855
    };
    for (const Sample& s : samples) EXPECT_EQ(window(s.u, s.v), under(s.column, s.row) + 128) << s.u << ", " << s.v;
}

INSTANTIATE_TEST_SUITE_P(Corners, LensRender, ::testing::ValuesIn(Corners));

using LensCopy = effectstest::ScreenTest;

TEST_F(LensCopy, PutsTheWindowAtTheCornerAndNothingAround) {
    for (int k = 0; k < 128 * 70; ++k) LensWindow[k] = static_cast<uint8_t>(1 + k % 250);
    lens_x = 5;
    lens_y = 9;
    lens_copy();
    const auto& s = screen();
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            const bool inside = column >= 5 && column < 133 && row >= 9 && row < 79;
            const int expected = inside ? LensWindow[(row - 9) * 128 + column - 5] : 0;
            ASSERT_EQ(s[row * 320 + column], expected) << column << ", " << row;
        }
    }
}

// Frames of the lens and the balls over the picture: around the lens, the Screen keeps
// showing the picture, because each copy covers everything the previous one changed.
TEST_F(LensCopy, LeavesNoTrailOnThePicture) {
    fill_pattern(0, 159);
    const std::vector<uint8_t> picture(Picture, Picture + 159 * 320);
    copy_picture_to_screen();
    random_state = 1;
    lens_init();
    sprites_move();
    sprites_save_under();
    for (int frame = 0; frame < 300; ++frame) {
        lens_move();
        sprites_move();
        sprites_draw_back();
        lens_render();
        sprites_draw_front();
        lens_copy();
        if (frame % 50 != 49) continue;
        const auto& s = screen();
        for (int row = 0; row < 159; ++row) {
            for (int column = 0; column < 320; ++column) {
                const bool in_window = column >= lens_x && column < lens_x + 128 && row >= lens_y && row < lens_y + 70;
                if (!in_window) {
                    ASSERT_EQ(s[row * 320 + column], picture[row * 320 + column])
                        << "frame " << frame << " at " << column << ", " << row;
                }
            }
        }
    }
}

}  // namespace
