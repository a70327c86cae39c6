// Output level: total level in 0.75 dB steps and key scale level by octave.
#include <gtest/gtest.h>

#include <algorithm>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

// RMS of a held sine note, after its attack.
double held_rms(uint8_t r40, int fnumber, int block) {
    emu::opl2::Core chip;
    Voice v;
    v.carrier.r40 = r40;
    voice_write(chip, 0, v);
    key_on(chip, 0, fnumber, block);
    render(chip, 100);
    return rms(render(chip, 49716));
}

class Opl2TotalLevel : public testing::TestWithParam<int> {};

TEST_P(Opl2TotalLevel, EachStepAttenuatesByThreeQuartersOfADecibel) {
    const int tl = GetParam();
    const double full = held_rms(0x00, 0x200, 4);
    // A step is exactly 1/32 of an octave of amplitude (0.7526 dB); the DAC's steps weigh
    // more when quiet.
    const double tolerance = 0.005 * 0.75 * tl + (tl < 40 ? 0.02 : 0.3);
    EXPECT_NEAR(db(held_rms(static_cast<uint8_t>(tl), 0x200, 4) / full), -0.75 * tl, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Levels, Opl2TotalLevel, testing::Values(1, 2, 3, 4, 8, 16, 32, 63));

TEST(Opl2TotalLevel, FullLevelSineHasTheChipsPeakOf4084) {
    // 4084 reaches the DAC as 4080 (ten significant bits); RMS of a sine is peak / sqrt 2.
    EXPECT_NEAR(held_rms(0x00, 0x200, 4), 4080 / std::sqrt(2.0), 8);
}

struct KslCase {
    uint8_t code;  // 40h bits 7-6
    int fnumber, block;
    double db;  // attenuation
};

class Opl2KeyScaleLevel : public testing::TestWithParam<KslCase> {};

TEST_P(Opl2KeyScaleLevel, AttenuatesHighNotesByTheCodesSlope) {
    const KslCase& c = GetParam();
    const double plain = held_rms(0x00, c.fnumber, c.block);
    EXPECT_NEAR(db(held_rms(static_cast<uint8_t>(c.code << 6), c.fnumber, c.block) / plain), -c.db,
                0.02 + 0.005 * c.db);
}

// F-number 200h (top bits 8) at block 7 is 36 dB at 6 dB/oct; each block down is 6 dB
// less, never below 0; the middle codes are 3 (01) and 1.5 (10) dB/oct.
INSTANTIATE_TEST_SUITE_P(Codes, Opl2KeyScaleLevel,
                         testing::Values(KslCase{3, 0x200, 7, 36.0}, KslCase{1, 0x200, 7, 18.0},
                                         KslCase{2, 0x200, 7, 9.0}, KslCase{3, 0x200, 4, 18.0},
                                         KslCase{3, 0x3FF, 5, 30.0}, KslCase{3, 0x0C0, 3, 3.75},
                                         KslCase{3, 0x080, 3, 0.0}, KslCase{3, 0x200, 1, 0.0},
                                         KslCase{1, 0x100, 6, 12.0}));

}  // namespace

namespace {

// Nine full-level sines in phase sum past 16 bits: the mix saturates, and the DAC keeps
// ten significant bits of it (32767 reaches it as 32704).
TEST(Opl2Mix, NineChannelsInPhaseSaturateAtTheDacsLimits) {
    emu::opl2::Core chip;
    for (int ch = 0; ch < 9; ++ch) {
        voice_write(chip, ch, Voice{});
        key_on(chip, ch, 0x200, 4);
    }
    const auto s = render(chip, 2000);
    const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
    EXPECT_EQ(*hi, 32704);
    EXPECT_EQ(*lo, -32768);
}

TEST(Opl2Mix, ChannelsAddUp) {
    emu::opl2::Core one, two;
    voice_write(one, 0, Voice{});
    key_on(one, 0, 0x200, 4);
    for (int ch : {0, 5}) {
        voice_write(two, ch, Voice{});
        key_on(two, ch, 0x200, 4);
    }
    EXPECT_NEAR(db(rms(render(two, 49716)) / rms(render(one, 49716))), 6.02, 0.05);
}

}  // namespace
