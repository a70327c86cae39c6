// The ball images and the tables that pick them by orbit angle.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "assets/assets.h"

namespace {

// Checks seven balls, each drawn at 17x14 and 19x16, and the two tables that turn an orbit angle
// into a width and a sheet offset. ball() gives a view straight into SpriteSheet, and the sheet
// tests read their pixels through it. red_spots() reduces a view to a list of positions that can
// be compared or counted. The table tests read SpriteSizeTable and SpriteImageTable directly.
struct Image {
    const uint8_t* pixels;
    int w, h;
    uint8_t at(int x, int y) const { return pixels[y * w + x]; }
};

// The seven small images come first at 17 x 14 = 238 bytes each, so the large ones start at 7 x
// 238 = 1666, 19 x 16 = 304 bytes apart: large ball 2 is at 2274.
Image ball(int i, int w) { return {SpriteSheet + (w == 17 ? 238 * i : 1666 + 304 * i), w, w - 3}; }

// Lists where each horizontal run of index 5 begins: a row 0 5 5 0 5 gives x = 1 and x = 4, and a
// spot two rows high counts twice.
std::vector<std::pair<int, int>> red_spots(const Image& img) {
    std::vector<std::pair<int, int>> spots;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y) == 5 && (x == 0 || img.at(x - 1, y) != 5)) spots.push_back({x, y});
    return spots;
}

TEST(SpriteSheet, EveryImageIsABallOfRampAndSpotColoursOnTransparency) {
    for (int w : {17, 19})
        for (int i = 0; i < 7; ++i) {
            const Image img = ball(i, w);
            std::set<uint8_t> used;
            for (int y = 0; y < img.h; ++y)
                for (int x = 0; x < img.w; ++x) used.insert(img.at(x, y));
            for (uint8_t v : used)
                EXPECT_TRUE(v == 0 || v == 5 || v == 21 || v == 22 || (v >= 105 && v <= 114))
                    << "ball " << i << " width " << w << " index " << int(v);
            for (uint8_t spot : {5, 21, 22}) EXPECT_TRUE(used.count(spot)) << "ball " << i << " width " << w;
            int ramp = 0;
            for (uint8_t v : used) ramp += v >= 105 && v <= 114;
            EXPECT_GE(ramp, 6) << "shading of ball " << i << " width " << w;
            // round: transparent corners, an opaque middle
            EXPECT_EQ(img.at(0, 0), 0);
            EXPECT_EQ(img.at(img.w - 1, img.h - 1), 0);
            EXPECT_NE(img.at(img.w / 2, img.h / 2), 0);
        }
}

TEST(SpriteSheet, SpotPatternsDifferFromBallToBallInBothSizes) {
    for (int w : {17, 19}) {
        std::set<std::vector<std::pair<int, int>>> patterns;
        // Equal patterns merge in the set, so a size of seven means no two balls match.
        for (int i = 0; i < 7; ++i) patterns.insert(red_spots(ball(i, w)));
        EXPECT_EQ(patterns.size(), 7u) << "width " << w;
    }
}

TEST(SpriteSheet, BothSizesOfABallCarryTheSameNumberOfSpots) {
    for (int i = 0; i < 7; ++i) EXPECT_EQ(red_spots(ball(i, 17)).size(), red_spots(ball(i, 19)).size()) << "ball " << i;
}

struct AngleCase {
    int angle;
    uint8_t width;
    uint16_t offset;
};

TEST(SpriteTables, LargeImageOnlyAroundTheNearMiddleOfTheOrbit) {
    // The pairs 31/32 and 95/96 pin both switches of size.
    const AngleCase cases[] = {{0, 17, 0},  {31, 17, 0},  {32, 19, 1666}, {64, 19, 1666}, {95, 19, 1666},
                               {96, 17, 0}, {127, 17, 0}, {128, 17, 0},   {192, 17, 0},   {255, 17, 0}};
    for (const AngleCase& c : cases) {
        EXPECT_EQ(SpriteSizeTable[c.angle], c.width) << "angle " << c.angle;
        EXPECT_EQ(SpriteImageTable[c.angle], c.offset) << "angle " << c.angle;
    }
}

// Every angle's image lies inside the sheet; behind the lens the 20x16 save block
// covers it.
TEST(SpriteTables, EveryAngleAddressesAWholeImage) {
    for (int a = 0; a < 256; ++a) {
        const int w = SpriteSizeTable[a];
        // The offset is ball 0's, and all seven must fit from there: 1666 + 16 x 19 x 7 = 3794,
        // the sheet's end.
        EXPECT_LE(SpriteImageTable[a] + (w - 3) * w * 7, 3794) << a;
        if (a >= 128) {
            EXPECT_LE(w, 20) << a;
        }
    }
}

}  // namespace
