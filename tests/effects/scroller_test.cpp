// The two scrollers: the column tables unrolled from the texts, the title's flash, the
// wave's rows and colours, and the hand-over between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "assets/assets.h"
#include "effects/scroller.h"
#include "effects/sine.h"
#include "effects/stars.h"
#include "tests/effects/effects_fixture.h"
#include "vga/random.h"

namespace {

uint16_t blank() { return static_cast<uint16_t>(FontBlankColumn * 16); }
constexpr uint8_t Marker = 9;  // stands for the stars under the text

class Scroller : public effectstest::BackdropTest {
protected:
    Scroller() {
        random_state = 1;
        scroller_init();
        fill_band();
    }

    static void fill_band() { std::fill(Picture + 161 * 320, Picture + 199 * 320, Marker); }

    // The first position at which screen column 319 shows a column with set pixels.
    static uint16_t first_inked(const uint16_t* table, uint16_t size) {
        for (uint16_t p = 320; p < size; ++p)
            if (std::any_of(Font + table[p], Font + table[p] + 16, [](uint8_t b) { return b != 0; }))
                return static_cast<uint16_t>(p - 319);
        return 0;
    }

    // Title rows 172 to 187 hold `colour` where the font is set and the marker elsewhere.
    ::testing::AssertionResult title_drawn(uint16_t position, uint8_t colour) const {
        for (int x = 0; x < 320; ++x) {
            const uint8_t* glyph = Font + TitleColumns[position + x];
            for (int r = 0; r < 16; ++r) {
                const int expected = glyph[r] != 0 ? colour : Marker;
                if (backdrop(x, 172 + r) != expected)
                    return ::testing::AssertionFailure() << "column " << x << " row " << r;
            }
        }
        return ::testing::AssertionSuccess();
    }

    bool band_untouched() const {
        return std::all_of(Picture + 161 * 320, Picture + 199 * 320, [](uint8_t b) { return b == Marker; });
    }
};

std::vector<uint16_t> unrolled(const uint16_t* first, const uint8_t* width, int count) {
    std::vector<uint16_t> table(320, blank());
    for (int k = 0; k < count; ++k)
        for (int c = 0; c < width[k]; ++c) table.push_back(static_cast<uint16_t>(16 * (first[k] + c)));
    table.insert(table.end(), 320, blank());
    return table;
}

TEST_F(Scroller, ColumnTablesUnrollTheTextsBetweenBlankMargins) {
    const std::vector<uint16_t> title(TitleColumns, TitleColumns + 640 + TitleTextColumns);
    const std::vector<uint16_t> wave(WaveColumns, WaveColumns + 640 + WaveTextColumns);
    EXPECT_EQ(title, unrolled(TitleTextFirst, TitleTextWidth, TitleTextCount));
    EXPECT_EQ(wave, unrolled(WaveTextFirst, WaveTextWidth, WaveTextCount));
    // Every entry is a whole column inside the Font, so drawing never reads past it.
    auto whole_columns_inside = [](const std::vector<uint16_t>& table) {
        return std::all_of(table.begin(), table.end(),
                           [](uint16_t e) { return e % 16 == 0 && e + 16u <= FontColumnCount * 16u; });
    };
    EXPECT_TRUE(whole_columns_inside(title));
    EXPECT_TRUE(whole_columns_inside(wave));
}

// At its last position each scroll shows the text's last column in screen column 0.
TEST_F(Scroller, EndPositionsFollowTheTextWidths) {
    EXPECT_EQ(TitleEndPosition, 320 + TitleTextColumns);
    EXPECT_EQ(WaveEndPosition % 2, 0);
    EXPECT_GE(WaveEndPosition, 320 + WaveTextColumns);
    EXPECT_LT(WaveEndPosition, 320 + WaveTextColumns + 2);
    EXPECT_NE(TitleColumns[TitleEndPosition - 1], blank());
    EXPECT_NE(WaveColumns[319 + WaveTextColumns], blank());
    // The largest entries read stay inside the tables.
    EXPECT_LE(TitleEndPosition - 1 + 319, static_cast<int>(std::size(TitleColumns)) - 1);
    EXPECT_LE(WaveEndPosition - 2 + 319, static_cast<int>(std::size(WaveColumns)) - 1);
}

TEST_F(Scroller, InitSeedsTheThreePhasesInOrderTheLastNegated) {
    random_state = 1;  // next states 149, 11249, 57305
    scroller_init();
    EXPECT_EQ(wave_phase[0], 148);
    EXPECT_EQ(wave_phase[1], 11248);
    EXPECT_EQ(wave_phase[2], static_cast<uint16_t>(-57304));
}

struct FlashFrame {
    bool drawn;
    uint8_t colour;
    uint16_t advance;  // columns moved since the start of the cycle
};

// Four frames white, a turn, four frames black, a turn; the cycle then repeats.
constexpr FlashFrame FlashCycle[10] = {
    {true, 4, 1}, {true, 4, 2}, {true, 4, 3}, {true, 4, 4}, {false, 4, 4},
    {true, 0, 5}, {true, 0, 6}, {true, 0, 7}, {true, 0, 8}, {false, 0, 8},
};

TEST_F(Scroller, TitleFlashesInACycleOfTenFrames) {
    const uint16_t start = first_inked(TitleColumns, static_cast<uint16_t>(std::size(TitleColumns)));
    ASSERT_GT(start, 0);
    scroll_position = start;
    for (int cycle = 0; cycle < 3; ++cycle) {
        for (int f = 0; f < 10; ++f) {
            const FlashFrame& expected = FlashCycle[f];
            const uint16_t position = scroll_position;
            fill_band();
            scroller_step();
            if (expected.drawn)
                EXPECT_TRUE(title_drawn(position, expected.colour)) << "cycle " << cycle << " frame " << f;
            else
                EXPECT_TRUE(band_untouched()) << "cycle " << cycle << " frame " << f;
            EXPECT_EQ(flash_colour, expected.colour);
            EXPECT_EQ(scroll_position, start + 8 * cycle + expected.advance);
        }
    }
    EXPECT_EQ(wave_active, 0);
}

// The first frames of the loop: white at positions 0 to 3, a turn, black at 4 to 7; the
// first frame, at position 0, shows no text at all.
TEST_F(Scroller, FirstTitleFramesAfterStart) {
    for (int f = 0; f < 10; ++f) {
        const uint16_t position = scroll_position;
        fill_band();
        scroller_step();
        if (f == 0) {
            EXPECT_TRUE(band_untouched());
        }
        if (FlashCycle[f].drawn)
            EXPECT_TRUE(title_drawn(position, FlashCycle[f].colour)) << "frame " << f;
        else
            EXPECT_TRUE(band_untouched()) << "frame " << f;
        EXPECT_EQ(position, f < 5 ? f : f - 1) << "frame " << f;
        EXPECT_EQ(flash_colour, FlashCycle[f].colour) << "frame " << f;
        EXPECT_EQ(scroll_position, FlashCycle[f].advance) << "frame " << f;
    }
}

// From load, the title runs until its end position's drawn frame, then the wave runs
// WaveEndPosition / 2 frames, then the title again, with the flash carried on.
TEST_F(Scroller, SwitchFramesOfBothScrollers) {
    int frames = 0, drawn = 0;
    while (wave_active == 0) {
        drawn += FlashCycle[frames % 10].drawn;
        ++frames;
        scroller_step();
        ASSERT_LE(frames, 10000);
    }
    EXPECT_EQ(drawn, TitleEndPosition);
    EXPECT_TRUE(FlashCycle[(frames - 1) % 10].drawn);
    EXPECT_EQ(scroll_position, 0);
    int wave_frames = 0;
    while (wave_active == 1) {
        ++wave_frames;
        scroller_step();
        ASSERT_LE(wave_frames, 10000);
    }
    EXPECT_EQ(wave_frames, WaveEndPosition / 2);
    EXPECT_EQ(scroll_position, 0);
    // The title goes on with the flash where it stopped.
    const FlashFrame& next = FlashCycle[frames % 10];
    scroller_step();
    EXPECT_EQ(flash_colour, next.colour);
    EXPECT_EQ(scroll_position, next.drawn ? 1 : 0);
}

TEST_F(Scroller, TitleSwitchesInTheFrameThatDrawsItsLastPosition) {
    scroll_position = TitleEndPosition - 1;
    flash_count = 1;
    scroller_step();
    EXPECT_EQ(scroll_position, 0);
    EXPECT_EQ(wave_active, 1);
    const uint16_t phase = wave_phase[1];
    scroller_step();  // the wave, from position 0
    EXPECT_EQ(wave_phase[1], static_cast<uint16_t>(phase + 0x5F));
    EXPECT_EQ(scroll_position, 2);
    // A turning frame at the last position neither draws nor switches.
    scroll_position = TitleEndPosition - 1;
    wave_active = 0;
    flash_count = 4;
    flash_dimming = 0;
    scroller_step();
    EXPECT_EQ(scroll_position, TitleEndPosition - 1);
    EXPECT_EQ(wave_active, 0);
}

TEST_F(Scroller, WaveSwitchesInTheFrameThatDrawsItsLastPosition) {
    wave_active = 1;
    scroll_position = WaveEndPosition - 4;
    scroller_step();
    EXPECT_EQ(wave_active, 1);
    scroller_step();
    EXPECT_EQ(scroll_position, 0);
    EXPECT_EQ(wave_active, 0);
    flash_count = 0;
    flash_dimming = 0;
    scroller_step();  // the title, from position 0, in a drawn frame
    EXPECT_EQ(scroll_position, 1);
}

// Phases set so that the angles of column `x` are `angle` after the frame's advance.
void aim_column(int x, uint16_t angle) {
    const uint16_t frame_step[3] = {static_cast<uint16_t>(-273), 95, static_cast<uint16_t>(-234)};
    const int column_step[3] = {298, -546, -239};
    for (int w = 0; w < 3; ++w)
        wave_phase[w] = static_cast<uint16_t>(angle - column_step[w] * (319 - x) - frame_step[w]);
}

struct Extreme {
    int column;
    uint16_t angle;  // the sine there is -127 or 127
    int top_row;
};

TEST_F(Scroller, WaveRowsAtTheSineExtremes) {
    const Extreme cases[] = {{319, 0xC000, 162}, {319, 0x4000, 181}, {0, 0xC000, 162},
                             {0, 0x4000, 181},   {160, 0x40FF, 181}, {160, 0xC0FF, 162}};
    const uint16_t inked = first_inked(WaveColumns, static_cast<uint16_t>(std::size(WaveColumns)));
    ASSERT_GT(inked, 0);
    for (const Extreme& c : cases) {
        fill_band();
        wave_active = 1;
        aim_column(c.column, c.angle);
        scroll_position = static_cast<uint16_t>(inked + 319 - c.column);  // ink at this column
        wave_scroll_step();
        EXPECT_EQ(WaveTargetTable[c.column], c.top_row * 320 + c.column);
        const uint8_t* glyph = Font + WaveColumns[inked + 319];
        for (int row = 161; row < 199; ++row) {
            const int r = row - c.top_row;
            const bool set = r >= 0 && r < 16 && glyph[r] != 0;
            EXPECT_EQ(backdrop(c.column, row), set ? WaveColourTable[r] : Marker)
                << "column " << c.column << " row " << row;
        }
    }
}

// Every column's row, from the angles stepped (319 - x) times from the advanced phases.
TEST_F(Scroller, EveryColumnGetsItsOwnWaveRow) {
    wave_phase[0] = 0x1234;
    wave_phase[1] = 0xBEEF;
    wave_phase[2] = 0x0F0F;
    const uint16_t p0 = wave_phase[0] - 273, p1 = wave_phase[1] + 95, p2 = wave_phase[2] - 234;
    wave_scroll_step();
    EXPECT_EQ(wave_phase[0], p0);
    EXPECT_EQ(wave_phase[1], p1);
    EXPECT_EQ(wave_phase[2], p2);
    int lowest = 999, highest = -1;
    for (int x = 0; x < 320; ++x) {
        const int n = 319 - x;
        const int s = SineTable[static_cast<uint16_t>(p0 + 298 * n) >> 8] +
                      SineTable[static_cast<uint16_t>(p1 - 546 * n) >> 8] +
                      SineTable[static_cast<uint16_t>(p2 - 239 * n) >> 8] + 3 * 127;
        const int row = 162 + s * 20 / 768;
        EXPECT_EQ(WaveTargetTable[x], row * 320 + x) << "column " << x;
        lowest = std::min(lowest, row);
        highest = std::max(highest, row);
    }
    EXPECT_GE(lowest, 162);
    EXPECT_LE(highest, 181);
}

TEST_F(Scroller, WaveRowsAreShadedYellowToRed) {
    const uint8_t expected[16] = {115, 115, 116, 117, 118, 119, 120, 121, 121, 122, 123, 124, 125, 126, 127, 127};
    EXPECT_TRUE(std::equal(expected, expected + 16, WaveColourTable));
}

TEST_F(Scroller, WaveAtPositionZeroDrawsNothing) {
    wave_active = 1;
    scroll_position = 0;
    scroller_step();
    EXPECT_TRUE(band_untouched());
    EXPECT_EQ(scroll_position, 2);
}

}  // namespace
