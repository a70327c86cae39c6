// The tint morph of the lens's palette half.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/flags.h"
#include "palette/fades.h"
#include "palette/morph.h"
#include "palette_fixture.h"
#include "pc/emu/probe.h"
#include "vga/random.h"

namespace {

using namespace support;

class Morph : public BoundMachine {
protected:
    // Every start component s, every target component t.
    void fill_halves(uint8_t s, uint8_t t) {
        // Byte 384 is entry 128 times three components, the start of the upper half; the other 384
        // bytes run to the end of the 768-byte palette.
        std::memset(WorkPalette + 384, s, 384);
        std::memset(picture_palette() + 384, t, 384);
    }

    // Makes the next random_below(9) give `tint`, whatever the generator's formula.
    void next_tint_will_be(uint16_t tint) {
        // The counter is wider than the 16-bit state, because a 16-bit one would wrap from FFFFh
        // to 0 and the loop could not end.
        for (uint32_t seed = 1; seed <= 0xFFFF; ++seed) {
            random_state = static_cast<uint16_t>(seed);
            if (random_below(9) == tint) {
                // The trial draw may have moved the state, so the seed is put back and the next
                // draw repeats the matching one.
                random_state = static_cast<uint16_t>(seed);
                return;
            }
        }
        FAIL() << "no seed gives tint " << tint;
    }
};

struct StepCase {
    uint8_t s;
    uint8_t t;
    uint8_t k;
    uint8_t sent;
};

// The values follow s + ((t - s) * k >> 5). From 63 to 23 at k = 1 the product is -40, which
// shifts to -2 and sends 61; upward from 23 at k = 1, 40 shifts to 1 and sends 24. At k = 31 a
// step can still fall short of its target.
const StepCase StepCases[] = {
    {63, 23, 0, 63}, {63, 23, 1, 61},  {63, 23, 16, 43}, {63, 23, 31, 24}, {23, 63, 1, 24}, {23, 63, 31, 61},
    {1, 0, 1, 0},    {1, 0, 2, 0},     {1, 0, 16, 0},    {1, 0, 31, 0},  // rounds toward minus infinity
    {0, 1, 31, 0},   {40, 40, 17, 40},
};

TEST_F(Morph, StepSendsTheUpperHalfBetweenStartAndTarget) {
    for (const StepCase& c : StepCases) {
        SCOPED_TRACE(::testing::Message() << "s " << int(c.s) << " t " << int(c.t) << " k " << int(c.k));
        fill_halves(c.s, c.t);
        morph_phase = c.k;
        log_->clear();
        morph_step();
        EXPECT_EQ(morph_phase, c.k) << "the driver advances the phase, not the step";
        auto bursts = dac_bursts(*log_);
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_EQ(bursts[0].first_entry, 128);
        EXPECT_EQ(bursts[0].values, std::vector<uint8_t>(384, c.sent));
    }
}

// Phases 32 to 47 leave the DAC on the colours sent at k = 31, which may be one or two off the
// target.
TEST_F(Morph, HoldPhasesWriteNothing) {
    for (int k = 32; k <= 47; ++k) {
        fill_halves(63, 23);
        morph_phase = static_cast<uint8_t>(k);
        log_->clear();
        morph_step();
        EXPECT_TRUE(log_->accesses().empty()) << "k " << k;
        EXPECT_EQ(morph_phase, k);
    }
}

// Phase 48 turns the old target into the new start and sends it as k = 0. At that phase the start
// goes out unchanged, so the newly drawn target does not show yet.
TEST_F(Morph, NewCycleStartsExactlyWhereTheLastWasAimed) {
    fill_halves(63, 23);
    morph_phase = 48;
    log_->clear();
    morph_step();
    EXPECT_EQ(morph_phase, 0);
    auto bursts = dac_bursts(*log_);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0].values, std::vector<uint8_t>(384, 23));
    EXPECT_EQ(std::vector<uint8_t>(WorkPalette + 384, WorkPalette + 768), std::vector<uint8_t>(384, 23));
}

struct TintCase {
    uint16_t tint;
    Rgb own;
    Rgb target;
};

// Tint 6 takes 24 from the green and 48 from the blue of white. Where a tint takes more than a
// component has, the result stops at 0 instead of wrapping round in the byte.
const TintCase TintCases[] = {
    {6, {63, 63, 63}, {63, 39, 15}},  // white under tint 6
    {4, {30, 50, 10}, {0, 50, 10}},   // a component below the tint becomes 0
    {4, {40, 1, 2}, {0, 1, 2}},      {8, {20, 5, 41}, {0, 5, 1}},
    {0, {12, 34, 56}, {12, 34, 56}},  // tint 0: the picture's own colours
};

TEST_F(Morph, TargetIsThePicturesColoursLessTheTint) {
    for (const TintCase& c : TintCases) {
        SCOPED_TRACE(c.tint);
        set_palette_entry(4, c.own);
        set_palette_entry(100, c.own);
        std::vector<uint8_t> lower(picture_palette(), picture_palette() + 384);
        // A recognisable old target: it must turn up as the new start in WorkPalette, so it has to
        // be copied there before the new target overwrites it.
        std::memset(picture_palette() + 384, 17, 384);  // the previous target
        next_tint_will_be(c.tint);
        log_->clear();
        morph_pick_target();
        // Entries 4 and 100 of the lower half supply the colours for 132 and 228, each 128 higher.
        EXPECT_EQ(palette_entry(132), c.target);
        EXPECT_EQ(palette_entry(228), c.target);
        EXPECT_EQ(std::vector<uint8_t>(picture_palette(), picture_palette() + 384), lower);
        EXPECT_EQ(std::vector<uint8_t>(WorkPalette + 384, WorkPalette + 768), std::vector<uint8_t>(384, 17));
        EXPECT_TRUE(log_->accesses().empty());
    }
}

TEST_F(Morph, AWholeCycleNeverWritesTheLowerHalf) {
    std::vector<uint8_t> lower(picture_palette(), picture_palette() + 384);
    set_dac_entries(0, 128, {21, 22, 23});
    log_->clear();
    morph_phase = 48;
    // Two cycles of 48 steps and the first step of a third. The increment after each step stands
    // in for the driver, which owns the phase.
    for (int step = 0; step < 2 * 48 + 1; ++step) {
        morph_step();
        ++morph_phase;
    }
    for (const DacWrite& w : log_->dac_writes()) {
        ASSERT_GE(w.entry, 128);
    }
    for (const DacBurst& b : dac_bursts(*log_)) {
        EXPECT_EQ(b.first_entry, 128);
        EXPECT_EQ(b.values.size(), 384u);
    }
    // Each cycle sends at phases 0 to 31 and holds for 16 steps, which makes 32 bursts; the extra
    // one is the restart of the third cycle.
    EXPECT_EQ(dac_bursts(*log_).size(), 2u * 32 + 1);
    EXPECT_EQ(std::vector<uint8_t>(picture_palette(), picture_palette() + 384), lower);
    EXPECT_EQ(emu::Probe(*machine_).dac_entry(0), (Rgb{21, 22, 23}));
    EXPECT_EQ(emu::Probe(*machine_).dac_entry(127), (Rgb{21, 22, 23}));
}

}  // namespace
