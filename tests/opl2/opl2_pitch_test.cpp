// Phase generation: F-number, block and multiple set the pitch of a sine note.
#include <gtest/gtest.h>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

struct PitchCase {
    int fnumber, block, mult;
    double factor;  // the multiple's frequency factor
};

class Opl2Pitch : public testing::TestWithParam<PitchCase> {};

TEST_P(Opl2Pitch, FundamentalMatchesFnumberTimesRateOverTwoToTwentyMinusBlock) {
    const PitchCase& c = GetParam();
    emu::opl2::Core chip;
    Voice v;
    v.carrier.r20 = static_cast<uint8_t>(0x20 | c.mult);
    voice_write(chip, 0, v);
    key_on(chip, 0, c.fnumber, c.block);
    const auto s = render(chip, 2 * 49716);
    const double expected = c.factor * c.fnumber * kRate / std::pow(2.0, 20 - c.block);
    EXPECT_NEAR(frequency(s), expected, expected * 0.001);
}

INSTANTIATE_TEST_SUITE_P(Notes, Opl2Pitch,
                         testing::Values(PitchCase{0x241, 4, 1, 1},  // the A of period note tables
                                         PitchCase{0x16B, 3, 1, 1}, PitchCase{0x159, 1, 1, 1},  // a low note, 33 Hz
                                         PitchCase{0x3FF, 7, 1, 1},                             // the highest, 6.2 kHz
                                         PitchCase{0x200, 0, 1, 1}, PitchCase{0x2AE, 5, 2, 2},
                                         PitchCase{0x1CA, 2, 0, 0.5},  // MULT 0 halves
                                         PitchCase{0x0F0, 4, 11, 10},  // 11, 13, 14 repeat 10, 12, 15
                                         PitchCase{0x0F0, 4, 13, 12}, PitchCase{0x0C0, 3, 14, 15}));

// Block 0 drops the F-number's lowest bit: 201h there sounds as 200h.
TEST(Opl2Pitch, BlockZeroLosesTheLowestFnumberBit) {
    emu::opl2::Core a, b;
    voice_write(a, 0, Voice{});
    voice_write(b, 0, Voice{});
    key_on(a, 0, 0x201, 0);
    key_on(b, 0, 0x200, 0);
    EXPECT_EQ(render(a, 20000), render(b, 20000));
}

// Changing the F-number mid-note keeps the phase running: no restart, no gap.
TEST(Opl2Pitch, FnumberChangeTakesEffectWithoutResettingThePhase) {
    emu::opl2::Core chip;
    voice_write(chip, 0, Voice{});
    key_on(chip, 0, 0x200, 4);
    render(chip, 1000);
    const uint32_t phase = chip.op(3).phase;
    chip.write(0xA0, 0x80);  // 280h, key still on
    render(chip, 1);
    EXPECT_EQ(chip.op(3).phase, (phase + chip.op(3).increment[0]) & 0x7FFFF);
    EXPECT_NE(phase, 0u);
    const auto s = render(chip, 49716);
    const double expected = 0x280 * kRate / std::pow(2.0, 16);
    EXPECT_NEAR(frequency(s), expected, expected * 0.001);
}

// A pure tone at lag 0: each sample hears its own phase, the one just advanced. The
// reference follows the documented path: increment floor(floor(F * 2^B / 2) * 2M / 2),
// the top ten of 19 phase bits, the log-sine quarter wave round(-log2(sin((i + 0.5)
// pi / 512)) * 256), the exponent round((2^(x/256) - 1) * 1024) read at the inverted low
// byte, one's complement for the negative half, ten significant bits at the DAC.
int16_t reference_sample(uint32_t phase19) {
    const uint32_t p = phase19 >> 9;
    const uint32_t i = (p & 0x100) ? 255 - (p & 0xFF) : p & 0xFF;
    const int log_sin = static_cast<int>(std::lround(-std::log2(std::sin((i + 0.5) * std::numbers::pi / 512)) * 256));
    const int exponent = static_cast<int>(std::lround((std::exp2((255 - (log_sin & 255)) / 256.0) - 1) * 1024));
    int32_t v = ((exponent + 1024) * 2) >> (log_sin >> 8);
    if (p & 0x200) v = -v - 1;
    const uint32_t magnitude = static_cast<uint32_t>(v < 0 ? -v - 1 : v);
    int lost = 0;
    while ((magnitude >> lost) >= 512) ++lost;
    return static_cast<int16_t>((v >> lost) * (1 << lost));
}

TEST(Opl2Pitch, PureToneMatchesTheChipSampleForSampleAtLagZero) {
    for (const auto& [fnumber, block, mult] : {std::tuple{0x155, 4, 1}, std::tuple{0x241, 5, 3}}) {
        emu::opl2::Core chip;
        Voice v;
        v.carrier.r20 = static_cast<uint8_t>(0x20 | mult);
        voice_write(chip, 0, v);  // AR 15: full level from the key-on sample
        key_on(chip, 0, fnumber, block);
        const auto s = render(chip, 4000);
        const uint32_t increment = ((uint32_t(fnumber) << block) >> 1) * (2 * mult) / 2;
        int same = 0, same_late = 0;
        for (size_t n = 1; n < s.size(); ++n) {
            same += s[n] == reference_sample(static_cast<uint32_t>((n + 1) * increment) & 0x7FFFF);
            same_late += s[n] == reference_sample(static_cast<uint32_t>(n * increment) & 0x7FFFF);
        }
        EXPECT_EQ(same, int(s.size()) - 1) << "F-number " << fnumber;
        EXPECT_LT(same_late, int(s.size()) / 4) << "one sample late";
        EXPECT_EQ(s[0], reference_sample(increment));
    }
}

}  // namespace
