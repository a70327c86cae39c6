// The compiled Picture block against the rules the show's effects rely on.
#include <gtest/gtest.h>

#include <algorithm>

#include "assets/assets.h"
#include "tests/assets/asset_fixture.h"

namespace {

// Three bytes an entry, in the order red, green, blue. Entry 256 is never read; it marks the end
// of a range.
const uint8_t* palette_entry(int e) { return &Picture[PicturePaletteOffset + 3 * e]; }

TEST(PictureBlock, RowsBelowTheImageAreZero) {
    // The image fills 159 of the 200 rows, which leaves 41 rows, or 13120 bytes, to be zero.
    EXPECT_TRUE(std::all_of(Picture + 159 * 320, Picture + 200 * 320, [](uint8_t v) { return v == 0; }));
}

// A pixel of 128 or more would show black, since the palette's upper half is stored so.
TEST(PictureBlock, ImageUsesOnlyTheLowerHalfOfThePalette) {
    EXPECT_TRUE(std::all_of(Picture, Picture + 159 * 320, [](uint8_t v) { return v < 128; }));
}

TEST(PictureBlock, UpperHalfOfThePaletteIsStoredBlack) {
    EXPECT_TRUE(std::all_of(palette_entry(128), palette_entry(256), [](uint8_t v) { return v == 0; }));
}

// A DAC component has 6 bits, so 63 is full brightness. The entries from 128 up are covered by the
// test for black.
TEST(PictureBlock, EveryComponentFitsTheDac) {
    EXPECT_TRUE(std::all_of(palette_entry(0), palette_entry(128), [](uint8_t v) { return v <= 63; }));
}

// Colours in DAC units, 0 to 63, not the 0 to 255 of a PNG palette.
struct Fixed {
    int entry;
    uint8_t r, g, b;
};

TEST(PictureBlock, FixedEntriesHoldTheirStoredColours) {
    const Fixed fixed[] = {{0, 0, 0, 0},     {1, 25, 25, 25},  {2, 37, 37, 37},  {3, 50, 50, 50},  {4, 63, 63, 63},
                           {5, 63, 0, 0},    {6, 63, 63, 0},   {21, 34, 4, 2},   {22, 5, 4, 14},   {105, 63, 63, 0},
                           {114, 63, 22, 3}, {115, 63, 63, 0}, {116, 63, 58, 0}, {117, 63, 53, 0}, {118, 63, 47, 0},
                           {119, 63, 42, 0}, {120, 63, 37, 0}, {121, 63, 32, 0}, {122, 63, 26, 0}, {123, 63, 21, 0},
                           {124, 63, 16, 0}, {125, 63, 10, 0}, {126, 63, 5, 0},  {127, 63, 0, 0}};
    for (const Fixed& f : fixed) {
        const uint8_t* c = palette_entry(f.entry);
        EXPECT_EQ((std::array<uint8_t, 3>{c[0], c[1], c[2]}), (std::array<uint8_t, 3>{f.r, f.g, f.b}))
            << "entry " << f.entry;
    }
}

TEST(PictureBlock, SpriteRampRunsFromYellowToOrangeWithoutTurningBack) {
    // Compared with the entry before, so the ramp starts at 105. Green must fall at each step,
    // from 63 to 22, while blue may rest or rise, from 0 to 3.
    for (int e = 106; e <= 114; ++e) {
        EXPECT_EQ(palette_entry(e)[0], 63) << e;
        EXPECT_LT(palette_entry(e)[1], palette_entry(e - 1)[1]) << e;
        EXPECT_GE(palette_entry(e)[2], palette_entry(e - 1)[2]) << e;
    }
}

// Today's picture: the pulse is only seen if colour 6 covers a compact detail of about
// 300 pixels. A matter of taste for a board's own picture, which the preview sheet
// tells the pulse's pixels.
TEST(PictureBlock, PulsingColourCoversOneCompactDetail) {
    if (assettest::own_content()) GTEST_SKIP() << "another picture, whose pulse is its own";
    // The bounds start inside out, so the first matching pixel sets all four. Without a match
    // count stays 0 and fails below.
    int count = 0, left = 320, right = -1, top = 200, bottom = -1;
    for (int y = 0; y < 159; ++y)
        for (int x = 0; x < 320; ++x)
            if (Picture[y * 320 + x] == 6) {
                ++count;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    EXPECT_GE(count, 250);
    EXPECT_LE(count, 350);
    // A difference of 40 allows 41 columns, and 30 below allows 31 rows.
    EXPECT_LE(right - left, 40);
    EXPECT_LE(bottom - top, 30);
}

}  // namespace
