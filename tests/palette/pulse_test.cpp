// The colour pulse on entry 6 and its lens twin, entry 134.
#include <gtest/gtest.h>

#include <vector>

#include "palette/pulse.h"
#include "palette_fixture.h"
#include "pc/emu/probe.h"
#include "tests/support/intro_state.h"

namespace {

using namespace support;

// Each palette entry takes three bytes, so entry 6 starts at byte 18 and its green is byte 19.
constexpr int PulseGreen = 6 * 3 + 1;

// 59 down to 3, a turning call that holds 3, 7 up to 63, a turning call that holds 63.
std::vector<int> pulse_period() {
    // 15 falling levels, a hold, 15 rising levels and a second hold make 32 values, the length the
    // test below uses as its modulus.
    std::vector<int> values;
    for (int v = 59; v >= 3; v -= 4) values.push_back(v);
    values.push_back(3);
    for (int v = 7; v <= 63; v += 4) values.push_back(v);
    values.push_back(63);
    return values;
}

TEST(PulseFromLoad, FallsFromSixtyThreeAndHoldsEachEndForTwoCallsWritingNothingOnATurn) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        emu::Binding bind(machine);
        PortLog log(machine);
        EXPECT_EQ(picture_palette()[PulseGreen], 63);
        EXPECT_EQ(pulse_falling, 1);
        std::vector<int> expected = pulse_period();
        // The pulse starts at 63, so call 0 expects 59 and counts as a change. Equal neighbours
        // come only at calls 15 and 31 of a period, the turns, because the other calls move the
        // level by 4.
        int previous = 63;
        // Two periods, so that call 32 has to give 59 again, which shows that the cycle closes.
        for (int call = 0; call < 2 * 32; ++call) {
            SCOPED_TRACE(call);
            int v = expected[call % 32];
            log.clear();
            pulse_step();
            EXPECT_EQ(picture_palette()[PulseGreen], v);
            auto bursts = dac_bursts(log);
            if (v == previous) {
                EXPECT_TRUE(log.accesses().empty()) << "a turning call touched the DAC";
            } else {
                // Fatal on purpose: the checks below index both bursts.
                ASSERT_EQ(bursts.size(), 2u);
                EXPECT_EQ(bursts[0].first_entry, 6);
                EXPECT_EQ(bursts[0].values, (std::vector<uint8_t>{63, static_cast<uint8_t>(v), 0}));
                EXPECT_EQ(bursts[1].first_entry, 134);
            }
            previous = v;
        }
    });
}

class PulseVariants : public BoundMachine {
protected:
    // The next step gives v: the level one step above it, falling.
    void prepare(uint8_t v, Rgb white_twin) {
        pulse_falling = 1;
        // A falling step takes off 4, so v = 39 is prepared as 43. v has to stay within 3 to 59 to
        // keep the start above the low end and no higher than 63.
        picture_palette()[PulseGreen] = static_cast<uint8_t>(v + 4);
        set_palette_entry(134, {11, 22, 33});
        set_dac_entries(132, 1, white_twin);
        // Cleared last, because set_dac_entries itself writes through the logged ports.
        log_->clear();
    }
};

// The twin is entry 6's colour (63, v, 0) lowered, component by component, by as much as entry 132
// lies below 63, and never under 0. With 132 at (30, 62, 5) and v = 3, red is 30, green is 3 + 62
// - 63 = 2 and blue is 0.
struct TwinCase {
    Rgb white_twin;  // DAC entry 132
    uint8_t v;
    Rgb twin;  // entry 134 as recomputed
};

const TwinCase TwinCases[] = {
    {{63, 63, 63}, 39, {63, 39, 0}},  // untinted: the same as entry 6
    {{0, 0, 0}, 39, {0, 0, 0}},      {{23, 63, 23}, 39, {23, 39, 0}},
    {{63, 40, 63}, 23, {63, 0, 0}},  // v + 40 - 63 is not positive
    {{63, 40, 63}, 19, {63, 0, 0}},  {{63, 40, 63}, 27, {63, 4, 0}},
    {{30, 62, 5}, 3, {30, 2, 0}},
};

TEST_F(PulseVariants, FrameLoopStepWritesEntrySixAndTheTwinFromEntry132) {
    for (const TwinCase& c : TwinCases) {
        SCOPED_TRACE(static_cast<int>(c.v));
        prepare(c.v, c.white_twin);
        pulse_step();
        auto bursts = dac_bursts(*log_);
        ASSERT_EQ(bursts.size(), 2u);
        EXPECT_EQ(bursts[0].first_entry, 6);
        EXPECT_EQ(bursts[0].entry(6), (Rgb{63, c.v, 0}));
        EXPECT_EQ(bursts[1].first_entry, 134);
        EXPECT_EQ(bursts[1].entry(134), c.twin);
        EXPECT_EQ(emu::Probe(*machine_).dac_entry(134), c.twin);
        EXPECT_EQ(palette_entry(134), (Rgb{11, 22, 33})) << "the palette's twin is left alone";
    }
}

TEST_F(PulseVariants, FadeOutStepStoresTheTwinInThePaletteAndWritesNoDac) {
    for (const TwinCase& c : TwinCases) {
        SCOPED_TRACE(static_cast<int>(c.v));
        prepare(c.v, c.white_twin);
        fade_out_pulse_step();
        EXPECT_TRUE(dac_bursts(*log_).empty());
        EXPECT_EQ(log_->count(0x3C7, true), 1);  // the one read of entry 132
        EXPECT_EQ(palette_entry(134), c.twin);
        EXPECT_EQ(picture_palette()[PulseGreen], c.v);
    }
}

TEST_F(PulseVariants, OpeningAndFadeInStepsSetTheTwinsGreenToTheLevel) {
    // With entry 132 black, the frame loop's rule would bring the green to 0 (35 + 0 - 63 is
    // negative). A green of 35 therefore shows that the level is copied untinted.
    prepare(35, {0, 0, 0});
    opening_pulse_step();
    auto bursts = dac_bursts(*log_);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].first_entry, 6);
    EXPECT_EQ(bursts[0].values, (std::vector<uint8_t>{63, 35, 0}));
    EXPECT_EQ(palette_entry(134), (Rgb{11, 35, 33}));
    EXPECT_EQ(log_->count(0x3C7, true), 0);

    prepare(35, {0, 0, 0});
    fade_in_pulse_step();
    EXPECT_TRUE(log_->accesses().empty()) << "the fade-in's step reaches the DAC through the fade";
    EXPECT_EQ(palette_entry(134), (Rgb{11, 35, 33}));
    EXPECT_EQ(picture_palette()[PulseGreen], 35);
}

TEST_F(PulseVariants, EveryVariantTurnsAtTheEndsWithoutTouchingAnything) {
    void (*const variants[])() = {opening_pulse_step, fade_in_pulse_step, pulse_step, fade_out_pulse_step};
    for (auto variant : variants) {
        for (uint8_t falling : {uint8_t{1}, uint8_t{0}}) {
            pulse_falling = falling;
            // A turn needs the end that matches the direction: 3 while falling, 63 while rising.
            uint8_t end = falling ? 3 : 63;
            picture_palette()[PulseGreen] = end;
            set_palette_entry(134, {11, 22, 33});
            log_->clear();
            variant();
            EXPECT_EQ(pulse_falling, falling ? 0 : 1);
            EXPECT_EQ(picture_palette()[PulseGreen], end);
            EXPECT_EQ(palette_entry(134), (Rgb{11, 22, 33}));
            // Reads are logged too, so this also rules out a lookup of entry 132 on a turn.
            EXPECT_TRUE(log_->accesses().empty());
        }
    }
}

}  // namespace
