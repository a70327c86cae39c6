// The orbiting balls: their offsets, the near and far halves, the image sizes, their
// places, and the save and restore that keep the picture whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "assets/assets.h"
#include "effects/lens.h"
#include "effects/sprites.h"
#include "tests/effects/effects_fixture.h"

namespace {

// Each test starts from a patterned Picture, a copy of it in original_ and a window of zeros. It
// then sets fields of SpriteTable directly, runs some of the sprite functions and looks for the
// result in Picture, LensWindow or the save areas. A stray pixel shows up as a difference from the
// copy or as a non-zero window byte.
class Sprites : public effectstest::BackdropTest {
protected:
    Sprites() {
        // The pattern goes in first, because the copy taken next is what backdrop_changed compares
        // against.
        fill_pattern(0, 200);
        original_.assign(Picture, Picture + 64000);
        std::fill(std::begin(LensWindow), std::end(LensWindow), 0);
    }

    // Each pair is read after a move, so the first is the result of one step and not the starting
    // value. Set the angles of sprite i beforehand; they stay advanced afterwards, so a caller can
    // check them too.
    std::vector<std::pair<int, int>> offsets_of(int i, int frames) {
        std::vector<std::pair<int, int>> seen;
        for (int f = 0; f < frames; ++f) {
            sprites_move();
            seen.emplace_back(SpriteTable[i].offset_x, SpriteTable[i].offset_y);
        }
        return seen;
    }

    bool backdrop_changed() const { return !std::equal(original_.begin(), original_.end(), Picture); }
    bool window_drawn() const {
        return std::any_of(std::begin(LensWindow), std::end(LensWindow), [](uint8_t b) { return b != 0; });
    }

    std::vector<uint8_t> original_;
};

TEST_F(Sprites, FirstOffsetsOfSpritesZeroAndOne) {
    SpriteTable[0].orbit_angle = 0;
    SpriteTable[0].bob_angle = 0;
    const std::vector<std::pair<int, int>> sprite0 = {{40, 32}, {40, 32}, {40, 32}, {40, 33}, {40, 33}, {39, 34}};
    EXPECT_EQ(offsets_of(0, 6), sprite0);
    SpriteTable[1].orbit_angle = 36;
    SpriteTable[1].bob_angle = 108;
    const std::vector<std::pair<int, int>> sprite1 = {{24, 40}, {22, 40}, {19, 39}};
    EXPECT_EQ(offsets_of(1, 3), sprite1);
    // Three moves add 2 each to the orbit angle and 1 each to the bob angle: 36 + 6 = 42 and 108 +
    // 3 = 111.
    EXPECT_EQ(SpriteTable[1].orbit_angle, 42);
    EXPECT_EQ(SpriteTable[1].bob_angle, 111);
}

TEST_F(Sprites, OffsetsAtTheTurningPoints) {
    struct Case {
        uint8_t orbit, bob;
        int x, y;
    };
    // Quarter turns of both angles. The swings are not mirror images: x reaches 46 above -6 but 48
    // below it, and y reaches 18 above 32 but 20 below it, so a symmetric formula would fail here.
    const Case cases[] = {{0, 0, 40, 32}, {64, 64, -6, 50}, {128, 128, -54, 32}, {192, 192, -6, 12}};
    for (const Case& c : cases) {
        SpriteTable[4].orbit_angle = c.orbit;
        SpriteTable[4].bob_angle = c.bob;
        sprites_move();
        EXPECT_EQ(SpriteTable[4].offset_x, c.x) << "orbit " << int(c.orbit);
        EXPECT_EQ(SpriteTable[4].offset_y, c.y) << "bob " << int(c.bob);
    }
}

// The decision reads the angle after sprites_move has advanced it.
TEST_F(Sprites, OffsetsFromAngle126AreDrawnBehindTheLens) {
    struct Case {
        uint8_t angle_before_move;
        bool in_front;
    };
    // With a step of 2, 124 becomes 126 (in front), 126 becomes 128 (behind), 252 becomes 254
    // (behind), and 254 wraps in its 8 bits to 0 (in front again).
    const Case cases[] = {{124, true}, {126, false}, {252, false}, {254, true}};
    for (const Case& c : cases) {
        // Both targets are reset for each case; otherwise the window painted by the first case
        // would still count as drawn in the second.
        std::copy(original_.begin(), original_.end(), Picture);
        std::fill(std::begin(LensWindow), std::end(LensWindow), 0);
        // All records share one angle, so all the balls fall on the same side and exactly one of
        // the two targets may change.
        for (SpriteRecord& s : SpriteTable) s = SpriteRecord{c.angle_before_move, 0, 0, 0, 0, 0};
        lens_x = 50;
        lens_y = 20;
        // The move comes first because the save takes its place from the offsets, and the save
        // precedes the drawing so that it holds unpainted picture.
        sprites_move();
        sprites_save_under();
        sprites_draw_back();
        sprites_draw_front();
        EXPECT_EQ(window_drawn(), c.in_front) << "angle " << int(c.angle_before_move);
        EXPECT_EQ(backdrop_changed(), !c.in_front) << "angle " << int(c.angle_before_move);
    }
}

struct SizeCase {
    uint8_t angle;
    // The height follows from it as width - 3, giving images of 17 x 14 or 19 x 16.
    int width;
};

class SpriteImages : public Sprites, public ::testing::WithParamInterface<SizeCase> {};

// Drawn alone into an empty window, the ball is exactly its image at its place.
TEST_P(SpriteImages, SizeAndImageFollowTheOrbitAngle) {
    const int w = GetParam().width;
    const int h = w - 3;
    for (int i = 0; i < 7; ++i) {
        std::fill(std::begin(LensWindow), std::end(LensWindow), 0);
        SpriteTable[i].orbit_angle = GetParam().angle;
        // With these offsets the corner lands at column -20 + 64 = 44 and row 30 - 3 = 27, the
        // bounds used in the check below.
        SpriteTable[i].offset_x = -20;
        SpriteTable[i].offset_y = 30;
        draw_sprite_into_window(static_cast<uint8_t>(i));
        // The sheet holds the seven small images first, 17 * 14 = 238 bytes each and 1666
        // together, then the large ones at 19 * 16 = 304 bytes each.
        const uint8_t* image = SpriteSheet + (w == 19 ? 1666 + 304 * i : 238 * i);
        for (int v = 0; v < 70; ++v) {
            for (int u = 0; u < 128; ++u) {
                const bool inside = u >= 44 && u < 44 + w && v >= 27 && v < 27 + h;
                const int expected = inside ? image[(v - 27) * w + u - 44] : 0;
                ASSERT_EQ(LensWindow[v * 128 + u], expected)
                    << "sprite " << i << " angle " << int(GetParam().angle) << " at " << u << ", " << v;
            }
        }
    }
}

// The large image belongs to angles 32 to 95, the quarter turn around 64. Both sides of each limit
// are tried, as well as the crossing from 127 to 128, which must not alter the size.
INSTANTIATE_TEST_SUITE_P(Angles, SpriteImages,
                         ::testing::Values(SizeCase{0, 17}, SizeCase{31, 17}, SizeCase{32, 19}, SizeCase{64, 19},
                                           SizeCase{95, 19}, SizeCase{96, 17}, SizeCase{127, 17}, SizeCase{128, 17},
                                           SizeCase{255, 17}));

// Every pixel of `target` (pitch wide, `rows` high) equals `before`, except the
// non-zero pixels of the w x (w - 3) image placed at (x, y).
::testing::AssertionResult drawn_at(const uint8_t* target, const uint8_t* before, int pitch, int rows,
                                    const uint8_t* image, int w, int x, int y) {
    for (int v = 0; v < rows; ++v) {
        for (int u = 0; u < pitch; ++u) {
            const bool inside = u >= x && u < x + w && v >= y && v < y + w - 3;
            const uint8_t pixel = inside ? image[(v - y) * w + u - x] : 0;
            // A zero pixel is transparent. Positions outside the image are given 0 as well, so
            // both cases fall back to the earlier content.
            const int expected = pixel != 0 ? pixel : before[v * pitch + u];
            if (target[v * pitch + u] != expected)
                return ::testing::AssertionFailure()
                       << "at " << u << ", " << v << ": " << int(target[v * pitch + u]) << " not " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

// In front the ball's corner is (offset_x + 64, offset_y - 3) in the window; behind it is
// (offset_x + 64, offset_y - 4) from the lens corner in the Backdrop, one row higher.
TEST_F(Sprites, PlacesInTheWindowAndInTheBackdrop) {
    struct Case {
        int16_t offset_x, offset_y;
        uint8_t sprite;
    };
    // The first two places are near the ends of the orbit. For {40, 50} the window corner is (104,
    // 47), and a 17 x 14 image ends before column 121 and row 61, inside the 128 x 70 window.
    const Case cases[] = {{-54, 12, 0}, {40, 50, 6}, {-6, 32, 3}};
    lens_x = 50;
    lens_y = 20;
    const std::vector<uint8_t> empty_window(128 * 70, 0);
    for (const Case& c : cases) {
        SpriteRecord& s = SpriteTable[c.sprite];
        s.offset_x = c.offset_x;
        s.offset_y = c.offset_y;
        // This angle lies in the half behind the lens, yet the window must be drawn as well: these
        // two functions do not choose the side themselves.
        s.orbit_angle = 200;  // width 17
        const uint8_t* image = SpriteSheet + 238 * c.sprite;
        std::copy(original_.begin(), original_.end(), Picture);
        std::fill(std::begin(LensWindow), std::end(LensWindow), 0);
        draw_sprite_into_window(c.sprite);
        draw_sprite_into_backdrop(c.sprite);
        EXPECT_TRUE(drawn_at(LensWindow, empty_window.data(), 128, 70, image, 17, c.offset_x + 64, c.offset_y - 3));
        EXPECT_TRUE(
            drawn_at(Picture, original_.data(), 320, 200, image, 17, 50 + c.offset_x + 64, 20 + c.offset_y - 4));
    }
}

TEST_F(Sprites, SaveTakesTheBlockUnderEachBallInFrontOrNot) {
    lens_x = 30;
    lens_y = 40;
    for (int i = 0; i < 7; ++i) {
        // The angles run from 0 to 240 in steps of 40, so sprites 0 to 3 are in front and 4 to 6
        // behind; the save must treat them alike.
        SpriteTable[i].orbit_angle = static_cast<uint8_t>(40 * i);
        SpriteTable[i].offset_x = static_cast<int16_t>(-54 + 15 * i);
        SpriteTable[i].offset_y = static_cast<int16_t>(12 + 6 * i);
    }
    sprites_save_under();
    for (int i = 0; i < 7; ++i) {
        const SpriteRecord& s = SpriteTable[i];
        // For sprite 0 this gives 30 - 54 + 64 = 40, and the row below gives 40 + 12 - 4 = 48.
        EXPECT_EQ(s.saved_x, 30 + s.offset_x + 64);
        EXPECT_EQ(s.saved_y, 40 + s.offset_y - 4);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 20; ++c)
                ASSERT_EQ(SpriteSaveArea[i][r * 20 + c], backdrop(s.saved_x + c, s.saved_y + r));
    }
}

TEST_F(Sprites, RestorePutsBackWholeBlocksAndNothingElse) {
    for (int i = 0; i < 7; ++i) {
        // Blocks are 20 columns wide and start 40 apart, so they never overlap and each pixel has
        // a single expected value.
        SpriteTable[i].saved_x = static_cast<int16_t>(10 + 40 * i);
        SpriteTable[i].saved_y = static_cast<int16_t>(20 + 10 * i);
        std::fill(std::begin(SpriteSaveArea[i]), std::end(SpriteSaveArea[i]), static_cast<uint8_t>(200 + i));
    }
    // Neither the lens nor the offsets are set in this test; the restore has to work from saved_x
    // and saved_y alone.
    sprites_restore_under();
    for (int row = 0; row < 200; ++row) {
        for (int column = 0; column < 320; ++column) {
            int expected = original_[row * 320 + column];
            for (int i = 0; i < 7; ++i)
                if (column >= 10 + 40 * i && column < 30 + 40 * i && row >= 20 + 10 * i && row < 36 + 10 * i)
                    expected = 200 + i;
            ASSERT_EQ(backdrop(column, row), expected) << column << ", " << row;
        }
    }
}

// All seven behind the lens, bunched so that their blocks overlap, for many frames: the
// next restore always leaves exactly the picture.
TEST_F(Sprites, OverlappingBallsBehindTheLensRestoreThePictureExactly) {
    for (int i = 0; i < 7; ++i) {
        // After 41 moves in all, sprite 0 has gone from 140 to 222 and sprite 6 from 158 to 240,
        // so no ball wraps round to the front during the run.
        SpriteTable[i].orbit_angle = static_cast<uint8_t>(140 + 3 * i);
        SpriteTable[i].bob_angle = static_cast<uint8_t>(2 * i);
    }
    lens_x = 0;
    lens_y = 0;
    sprites_move();
    // The first sprites_draw_back of the loop needs valid blocks to put back. From then on it must
    // restore, save and draw by itself, since the loop calls neither of the other two.
    sprites_save_under();
    // The lens jumps after the save, so a restore that computed its place from the current lens
    // would put the old blocks in the wrong spot.
    lens_x = 60;
    lens_y = 30;
    for (int frame = 0; frame < 40; ++frame) {
        sprites_move();
        if (frame % 3 == 0) ++lens_x;
        sprites_draw_back();
        if (SpriteTable[0].orbit_angle >= 128) {
            EXPECT_TRUE(backdrop_changed()) << "frame " << frame;
        }
        // Even where blocks overlap, each must hold pure picture. That requires all seven saves to
        // be finished before the first ball is drawn; otherwise a later block would contain part
        // of an earlier ball.
        for (int i = 0; i < 7; ++i) {
            const SpriteRecord& s = SpriteTable[i];
            for (int r = 0; r < 16; ++r)
                for (int c = 0; c < 20; ++c)
                    ASSERT_EQ(SpriteSaveArea[i][r * 20 + c], original_[(s.saved_y + r) * 320 + s.saved_x + c])
                        << "sprite " << i << " frame " << frame;
        }
    }
    sprites_restore_under();
    EXPECT_FALSE(backdrop_changed());
}

TEST_F(Sprites, BallsInFrontTouchOnlyTheWindow) {
    // The angles are 0 to 60 and at most 62 after the move, well below 128, so every ball is in
    // front.
    for (int i = 0; i < 7; ++i) SpriteTable[i].orbit_angle = static_cast<uint8_t>(10 * i);
    lens_x = 60;
    lens_y = 30;
    sprites_move();
    sprites_save_under();
    sprites_draw_back();
    // Checked before the front pass, when the save and the back pass have run and neither may have
    // altered the picture.
    EXPECT_FALSE(backdrop_changed());
    sprites_draw_front();
    EXPECT_TRUE(window_drawn());
}

}  // namespace
