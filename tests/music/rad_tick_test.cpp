// rad_tick and rad_next_order: line timing, stored and unstored lines, the order list
// and pattern breaks, on crafted modules.
#include <gtest/gtest.h>

#include <vector>

#include "music/rad.h"
#include "tests/music/music_fixture.h"
#include "tests/music/rad_module_builder.h"

namespace radtest {
namespace {

// Semitone n in octave 4 keyed on channel ch, as the key-on writes it.
NoteOn on(int tick, uint8_t ch, uint8_t n, uint8_t octave = 4) {
    uint16_t f = FNumberTable[n - 1];
    return NoteOn{tick, ch, static_cast<uint8_t>(f & 0xFF), static_cast<uint8_t>(0x20 | (octave << 2) | (f >> 8))};
}

Line at(uint8_t line, std::vector<Entry> entries) { return Line{line, std::move(entries)}; }

using RadTickTest = MusicTest;

TEST_F(RadTickTest, FirstTickPlaysLineZeroAndEachLineLastsSpeedTicks) {
    ASSERT_TRUE(load(ModuleBuilder()
                         .speed(3)
                         .pattern(0, Pattern{{at(0, {note(0, 4, 1)}), at(1, {note(1, 4, 2)}), at(5, {note(2, 4, 3)})}})
                         .build()));
    EXPECT_EQ(notes_on(20), (std::vector<NoteOn>{on(0, 0, 1), on(3, 1, 2), on(15, 2, 3)}));
}

// Effects run on every tick of their line, the reading tick included, and stop at the
// next line whether or not it is stored.
TEST_F(RadTickTest, SlidesLastTheirLineOnly) {
    ASSERT_TRUE(load(ModuleBuilder().speed(3).pattern(0, Pattern{{at(0, {note(0, 4, 1, 0, 0x1, 2)})}}).build()));
    uint16_t start = 4 * 344 + 363 - 342;
    tick();
    EXPECT_EQ(rad_get_pitch(0), start + 2);
    tick();
    tick();
    EXPECT_EQ(rad_get_pitch(0), start + 6);
    EXPECT_TRUE(tick().empty());
    EXPECT_EQ(rad_get_pitch(0), start + 6);
}

TEST_F(RadTickTest, PatternWithOffsetZeroPlaysSixtyFourSilentLinesAndStopsSlides) {
    ASSERT_TRUE(load(
        ModuleBuilder().speed(2).orders({0, 1}).pattern(0, Pattern{{at(63, {note(0, 4, 5, 0, 0x1, 1)})}}).build()));
    EXPECT_EQ(notes_on(128), (std::vector<NoteOn>{on(126, 0, 5)}));
    EXPECT_EQ(rad_player.order_position, 1);
    for (int t = 128; t < 256; ++t) {
        ASSERT_TRUE(tick().empty()) << "tick " << t;
    }
    EXPECT_EQ(chip(0xB0) & 0x20, 0x20);  // the note goes on sounding
    EXPECT_EQ(notes_on(128, 256), (std::vector<NoteOn>{on(382, 0, 5)}));
}

// What lies after the last stored line is never read as lines.
TEST_F(RadTickTest, NothingPlaysAfterTheLastStoredLine) {
    Pattern first{{at(0, {note(0, 4, 1)}), at(40, {note(0, 4, 2)})}, {41, 0x81, 0x41, 0x00, 42, 0x82, 0x42, 0x00}};
    ASSERT_TRUE(
        load(ModuleBuilder().orders({0, 1}).pattern(0, first).pattern(1, Pattern{{at(0, {note(1, 4, 3)})}}).build()));
    EXPECT_EQ(notes_on(65), (std::vector<NoteOn>{on(0, 0, 1), on(40, 0, 2), on(64, 1, 3)}));
}

TEST_F(RadTickTest, FirstStoredLine58LeavesLinesZeroTo57Silent) {
    ASSERT_TRUE(load(ModuleBuilder().pattern(0, Pattern{{at(58, {note(3, 4, 7)}), at(63, {note(3, 4, 8)})}}).build()));
    EXPECT_EQ(notes_on(64), (std::vector<NoteOn>{on(58, 3, 7), on(63, 3, 8)}));
}

TEST_F(RadTickTest, OrderListWithoutMarkerStartsAgainAtPositionZero) {
    ASSERT_TRUE(load(ModuleBuilder()
                         .orders({0, 1})
                         .pattern(0, Pattern{{at(0, {note(0, 4, 1)})}})
                         .pattern(1, Pattern{{at(0, {note(0, 4, 2)})}})
                         .build()));
    EXPECT_EQ(notes_on(129), (std::vector<NoteOn>{on(0, 0, 1), on(64, 0, 2), on(128, 0, 1)}));
    EXPECT_EQ(rad_player.order_position, 0);
}

struct OrderCase {
    const char* name;
    std::vector<uint8_t> orders;
    uint16_t from;
    uint16_t position;  // after rad_next_order
    uint8_t pattern;    // whose first line the cursor names (0xFF: none)
};

class RadNextOrder : public MusicTest, public ::testing::WithParamInterface<OrderCase> {};

// Patterns 0..3 hold lines, pattern 5 none.
TEST_P(RadNextOrder, MovesToTheNextPatternFollowingJumpMarkers) {
    const OrderCase& c = GetParam();
    ModuleBuilder builder;
    builder.orders(c.orders);
    for (uint8_t p = 0; p < 4; ++p) builder.pattern(p, Pattern{{at(p, {note(0, 4, 1)})}});
    ASSERT_TRUE(load(builder.build()));
    rad_player.order_position = c.from;
    bool holds_lines = rad_next_order();
    EXPECT_EQ(rad_player.order_position, c.position);
    if (c.pattern == 0xFF) {
        EXPECT_FALSE(holds_lines);
        EXPECT_EQ(rad_player.pattern_cursor, 0);
    } else {
        EXPECT_TRUE(holds_lines);
        ASSERT_NE(rad_player.pattern_cursor, 0);
        EXPECT_EQ(module[rad_player.pattern_cursor], 0x80 | c.pattern);  // its only line
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, RadNextOrder,
                         ::testing::Values(OrderCase{"Next", {0, 1, 2}, 0, 1, 1},
                                           OrderCase{"WrapsAfterTheLast", {0, 1, 2}, 2, 0, 0},
                                           OrderCase{"SingleEntry", {3}, 0, 0, 3},
                                           OrderCase{"JumpMarker", {0, 1, 2, 0x81}, 2, 1, 1},
                                           OrderCase{"MarkerToMarker", {0, 0x83, 2, 0x82}, 0, 2, 2},
                                           OrderCase{"MarkerToPositionZero", {2, 1, 0x80}, 1, 0, 2},
                                           OrderCase{"EmptyPattern", {0, 5}, 0, 1, 0xFF}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

// The break on channel 3 ends the line: channel 5's entry after it is not played. The
// line lasts speed + 1 ticks, and the next pattern starts at its first stored line
// numbered 5 or more.
TEST_F(RadTickTest, PatternBreakMidLineSkipsTheRestAndEntersAtTheTarget) {
    ASSERT_TRUE(load(ModuleBuilder()
                         .speed(2)
                         .orders({0, 1})
                         .pattern(0, Pattern{{at(0, {note(1, 4, 1), note(3, 4, 2, 0, 0xD, 5), note(5, 4, 3)}),
                                              at(1, {note(6, 4, 4)})}})
                         .pattern(1, Pattern{{at(2, {note(7, 4, 5)}), at(7, {note(7, 4, 6)}), at(9, {note(7, 4, 7)})}})
                         .build()));
    // Line 0: ticks 0-2; lines 5 and 6 of pattern 1: ticks 3-6; line 7 at tick 7.
    EXPECT_EQ(notes_on(12), (std::vector<NoteOn>{on(0, 1, 1), on(0, 3, 2), on(7, 7, 6), on(11, 7, 7)}));
    EXPECT_EQ(rad_player.order_position, 1);
}

TEST_F(RadTickTest, PatternBreakBeyondTheLastStoredLinePlaysNothingOfThatPattern) {
    ASSERT_TRUE(load(ModuleBuilder()
                         .orders({0, 1, 2})
                         .pattern(0, Pattern{{at(0, {effect(0, 0xD, 50)})}})
                         .pattern(1, Pattern{{at(2, {note(7, 4, 5)}), at(49, {note(7, 4, 6)})}})
                         .pattern(2, Pattern{{at(0, {note(8, 4, 9)})}})
                         .build()));
    // Break read on tick 0, held through tick 1; lines 50..63 of pattern 1 on 2..15.
    EXPECT_EQ(notes_on(17), (std::vector<NoteOn>{on(16, 8, 9)}));
}

TEST_F(RadTickTest, PatternBreakToLineZeroStartsTheNextPatternAtItsFirstLine) {
    ASSERT_TRUE(load(ModuleBuilder()
                         .orders({0, 1})
                         .pattern(0, Pattern{{at(10, {effect(2, 0xD, 0)})}})
                         .pattern(1, Pattern{{at(0, {note(4, 4, 1)}), at(3, {note(4, 4, 2)})}})
                         .build()));
    EXPECT_EQ(notes_on(20), (std::vector<NoteOn>{on(12, 4, 1), on(15, 4, 2)}));
}

// 64 and above are no line numbers: the entry is played as if it had no effect.
TEST_F(RadTickTest, PatternBreakTo64OrMoreIsIgnored) {
    ASSERT_TRUE(load(ModuleBuilder()
                         .orders({0, 1})
                         .pattern(0, Pattern{{at(0, {effect(2, 0xD, 64), note(4, 4, 1)}),
                                              at(1, {effect(2, 0xD, 0xFF), note(4, 4, 2)})}})
                         .pattern(1, Pattern{{at(0, {note(5, 4, 3)})}})
                         .build()));
    EXPECT_EQ(notes_on(65), (std::vector<NoteOn>{on(0, 4, 1), on(1, 4, 2), on(64, 5, 3)}));
}

// A break on the last order entry wraps to the first, entered at the target line.
TEST_F(RadTickTest, PatternBreakOnTheLastOrderWrapsToTheFirst) {
    ASSERT_TRUE(
        load(ModuleBuilder()
                 .orders({0})
                 .pattern(0, Pattern{{at(0, {note(0, 4, 1)}), at(2, {effect(0, 0xD, 1)}), at(3, {note(1, 4, 2)})}})
                 .build()));
    // Line 2 breaks to line 1 of the same pattern, where the cursor waits at line 2 and
    // breaks again: line 0 is never entered again and line 3 never reached.
    EXPECT_EQ(notes_on(24), (std::vector<NoteOn>{on(0, 0, 1)}));
    EXPECT_EQ(rad_player.order_position, 0);
    EXPECT_EQ(rad_player.current_line, 1);
}

TEST_F(RadTickTest, SetSpeedZeroMakesALineLast256Ticks) {
    ASSERT_TRUE(load(
        ModuleBuilder().speed(4).pattern(0, Pattern{{at(0, {effect(0, 0xF, 0)}), at(1, {note(0, 4, 1)})}}).build()));
    EXPECT_EQ(notes_on(257), (std::vector<NoteOn>{on(256, 0, 1)}));
    EXPECT_EQ(rad_player.speed, 0);
}

// The new speed already sets the length of the line that carries it.
TEST_F(RadTickTest, SetSpeedAppliesToItsOwnLine) {
    ASSERT_TRUE(
        load(ModuleBuilder()
                 .speed(1)
                 .pattern(0, Pattern{{at(0, {effect(0, 0xF, 3)}), at(1, {note(0, 4, 1)}), at(2, {note(0, 4, 2)})}})
                 .build()));
    EXPECT_EQ(notes_on(7), (std::vector<NoteOn>{on(3, 0, 1), on(6, 0, 2)}));
}

// An entry for a channel that does not exist is stepped over, parameter byte and all.
TEST_F(RadTickTest, EntryForChannelAbove8IsSkipped) {
    ASSERT_TRUE(load(ModuleBuilder()
                         .pattern(0, Pattern{{at(0, {note(12, 4, 1, 0, 0xD, 0), note(9, 4, 2), note(2, 4, 3)}),
                                              at(1, {note(2, 4, 4)})}})
                         .build()));
    EXPECT_EQ(notes_on(2), (std::vector<NoteOn>{on(0, 2, 3), on(1, 2, 4)}));
}

}  // namespace
}  // namespace radtest
