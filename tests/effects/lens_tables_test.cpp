// The lens tables against the glass-ball rule, evaluated here in floating point with
// whole-number quotients snapped, plus the sixteen pixels the tables hold differently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

#include "effects/lens.h"
#include "tests/effects/effects_fixture.h"
#include "vga/random.h"

namespace {

// A source in window coordinates, which may be negative or past the window's edge; a pixel outside
// the ellipse is its own source.
struct Source {
    bool inside;
    int column;
    int row;
};

// A quotient within 1e-9 of a whole number is that whole number, as in exact arithmetic.
int truncate_exact(double value) {
    const double nearest = std::round(value);
    // Without the snap, a quotient that rounding leaves just under 54 would truncate to 53.
    if (std::fabs(value - nearest) < 1e-9) return static_cast<int>(nearest);
    return static_cast<int>(std::trunc(value));
}

Source rule(int u, int v) {
    const double dx = u - 64;
    const double dy = v - 35;
    const double q = 1.0 - (dx / 40) * (dx / 40) - (dy / 35) * (dy / 35);
    // q >= 1/5, compared exactly: 1,960,000 q >= 392,000 in integers.
    const long scaled = 1960000L - 1225L * (u - 64) * (u - 64) - 1600L * (v - 35) * (v - 35);
    // Pixel (48, 7) sits on the limit itself, 1,960,000 - 313,600 - 1,254,400 = 392,000, where a
    // rounded q could fall on either side.
    if (scaled < 392000L) return {false, u, v};
    // With q at least 1/5, neither division can meet zero. At (48, 7) q is 0.2, so the column is
    // 64 - 6.4 / 0.2 = 32 and the row 35 - 14 / 0.2 = -35.
    return {true, truncate_exact(64 + 0.4 * dx / q), truncate_exact(35 + 0.5 * dy / q)};
}

// Where a stored value differs from the exact one, it is one nearer to zero: 54 is held as 53, and
// -35 as -34.
struct Exception {
    int u, v;
    int exact_column, exact_row;
    int stored_column, stored_row;
};

constexpr Exception Exceptions[] = {
    {48, 7, 32, -35, 32, -34},  {56, 7, 54, -8, 53, -8},    {80, 7, 96, -35, 95, -34},  {46, 14, 47, 11, 47, 10},
    {82, 14, 80, 11, 80, 10},   {96, 21, 128, 0, 127, 0},   {96, 24, 113, 13, 112, 13}, {32, 28, 24, 24, 23, 24},
    {40, 35, 49, 35, 48, 35},   {32, 42, 24, 45, 23, 45},   {96, 46, 113, 56, 112, 56}, {32, 49, 0, 70, 0, 69},
    {96, 49, 128, 70, 127, 69}, {48, 63, 32, 105, 32, 104}, {56, 63, 54, 78, 53, 78},   {80, 63, 96, 105, 95, 104},
};

// Undoes the wrap of a negative source into a byte: 220 becomes -36. The cut at 200 is unambiguous
// because positive sources end at 132 and the lowest, -40, is stored as 216.
int signed_source(uint8_t stored) { return stored > 200 ? stored - 256 : stored; }

class LensTables : public ::testing::Test {
protected:
    void SetUp() override { lens_tables_init(); }

    // Each 16-bit entry packs two neighbouring pixels, the even one in the low byte, so a row
    // takes 64 entries. Pixel (29, 35) is the high byte of entry 35 * 64 + 14 = 2254.
    static int add_byte(int u, int v) {
        const uint16_t pair = LensAddTable[v * 64 + u / 2];
        return (u & 1) ? pair >> 8 : pair & 0xFF;
    }
};

TEST_F(LensTables, ExceptionsAreWholeNumbersUnderTheExactRule) {
    for (const Exception& e : Exceptions) {
        const Source s = rule(e.u, e.v);
        EXPECT_TRUE(s.inside);
        EXPECT_EQ(s.column, e.exact_column) << "(" << e.u << ", " << e.v << ")";
        EXPECT_EQ(s.row, e.exact_row) << "(" << e.u << ", " << e.v << ")";
    }
}

TEST_F(LensTables, EveryPixelFollowsTheRuleButTheSixteenExceptions) {
    std::map<std::pair<int, int>, std::pair<int, int>> stored;
    for (const Exception& e : Exceptions) stored[{e.u, e.v}] = {e.stored_column, e.stored_row};
    for (int v = 0; v < 70; ++v) {
        for (int u = 0; u < 128; ++u) {
            const Source s = rule(u, v);
            auto [column, row] = std::pair{s.column, s.row};
            // Only the source is replaced; s.inside still decides the add byte, so an exception
            // must be recoloured too.
            if (auto it = stored.find({u, v}); it != stored.end()) std::tie(column, row) = it->second;
            ASSERT_EQ(LensColumnTable[v * 128 + u], static_cast<uint8_t>(column)) << u << ", " << v;
            ASSERT_EQ(LensRowTable[v * 128 + u], static_cast<uint8_t>(row)) << u << ", " << v;
            ASSERT_EQ(add_byte(u, v), s.inside ? 128 : 0) << u << ", " << v;
        }
    }
}

TEST_F(LensTables, TheEllipseHasItsSizeAndExtent) {
    int count = 0, self_mapped = 0;
    int min_column = 1000, max_column = -1000, min_row = 1000, max_row = -1000;
    for (int v = 0; v < 70; ++v) {
        for (int u = 0; u < 128; ++u) {
            // Pixels outside also store themselves as source, so they must be skipped before
            // self-mapped ones are counted.
            if (add_byte(u, v) == 0) continue;
            ++count;
            // Columns run from -4 to 132, rows from -40 to 110: bytes above 200 are negative.
            const int column = signed_source(LensColumnTable[v * 128 + u]);
            const int row = signed_source(LensRowTable[v * 128 + u]);
            self_mapped += column == u && row == v;
            min_column = std::min(min_column, column);
            max_column = std::max(max_column, column);
            min_row = std::min(min_row, row);
            max_row = std::max(max_row, row);
        }
    }
    EXPECT_EQ(count, 3525);
    EXPECT_EQ(self_mapped, 15);
    EXPECT_EQ(min_column, -4);
    EXPECT_EQ(max_column, 132);
    EXPECT_EQ(min_row, -40);
    EXPECT_EQ(max_row, 110);
    // The ellipse's ends on the middle row and the middle column.
    EXPECT_EQ(add_byte(28, 35), 0);
    // At 35 columns from the centre, 1,960,000 - 1,500,625 = 459,375 passes the limit of 392,000;
    // at 36 only 372,400 is left.
    EXPECT_EQ(add_byte(29, 35), 128);
    EXPECT_EQ(add_byte(99, 35), 128);
    EXPECT_EQ(add_byte(100, 35), 0);
    EXPECT_EQ(add_byte(64, 3), 0);
    EXPECT_EQ(add_byte(64, 4), 128);
    EXPECT_EQ(add_byte(64, 66), 128);
    EXPECT_EQ(add_byte(64, 67), 0);
}

using LensOffsets = effectstest::BackdropTest;

TEST_F(LensOffsets, ReadBothBytesAsUnsigned) {
    // A nonzero state lets lens_init draw its random phases without a reseed from the BIOS clock,
    // for which this fixture binds no machine.
    random_state = 1;
    lens_init();
    struct Case {
        int u, v;
        uint8_t column, row;
        uint16_t offset;
    };
    const Case cases[] = {
        {64, 4, 64, 220, static_cast<uint16_t>(64 + 320 * 220)},  // a row of -36
        {31, 23, 255, 5, 1855},                                   // a column of -1
        {64, 35, 64, 35, 64 + 320 * 35},                          // the centre maps to itself
        {0, 0, 0, 0, 0},                                          // outside: itself
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LensColumnTable[c.v * 128 + c.u], c.column);
        EXPECT_EQ(LensRowTable[c.v * 128 + c.u], c.row);
        EXPECT_EQ(LensOffsetTable[c.v * 128 + c.u], c.offset) << c.u << ", " << c.v;
    }
    // 70,400 + 64 wraps to 15 rows and 128 columns on from the corner.
    EXPECT_EQ(LensOffsetTable[4 * 128 + 64], 15 * 320 + 128);
    // The maximum is 110 * 320 + 71, on the lowest source row; negative rows, stored as 216 to
    // 255, wrap to much smaller offsets.
    EXPECT_EQ(*std::max_element(std::begin(LensOffsetTable), std::end(LensOffsetTable)), 35271);
}

// Over the lens's whole path every sample lies inside the Backdrop's 64,000 bytes.
TEST_F(LensOffsets, EverySampleOfThePathLiesInsideTheBackdrop) {
    random_state = 1;
    lens_init();
    const uint32_t largest = *std::max_element(std::begin(LensOffsetTable), std::end(LensOffsetTable));
    lens_phase = 0;
    lens_drift = 0;
    uint32_t furthest = 0;
    // The drift repeats after 2048 frames and the phase after 256, so this covers the whole path.
    for (int frame = 0; frame < 2048; ++frame) {
        lens_move();
        furthest = std::max<uint32_t>(furthest, lens_x + 320u * lens_y + largest);
    }
    // Reached with the corner at (191, 85): 191 + 320 * 85 + 35,271 = 62,662.
    EXPECT_EQ(furthest, 62662u);
}

}  // namespace
