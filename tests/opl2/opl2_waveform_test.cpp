// The four waveforms, and register 01h bit 5 gating their selection.
#include <gtest/gtest.h>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

constexpr int kPeriod = 64;  // F-number 200h at block 5: exactly 64 samples a cycle

// The key-on sample resets the phase and then moves it: it plays step 1 of the cycle.
std::vector<int16_t> cycle_from_key_on(emu::opl2::Core& chip) {
    const auto s = render(chip, kPeriod);
    std::vector<int16_t> cycle(kPeriod);
    for (int n = 0; n < kPeriod; ++n) cycle[(n + 1) % kPeriod] = s[n];
    return cycle;
}

std::vector<int16_t> one_cycle(uint8_t r01, uint8_t waveform, uint8_t r40 = 0x00) {
    emu::opl2::Core chip;
    chip.write(0x01, r01);
    Voice v;
    v.carrier.rE0 = waveform;
    v.carrier.r40 = r40;
    voice_write(chip, 0, v);
    key_on(chip, 0, 0x200, 5);
    return cycle_from_key_on(chip);
}

double sine(int n) { return 4084 * std::sin(2 * std::numbers::pi * (n + 0.5 / 16) / kPeriod); }

struct ShapeCase {
    const char* name;
    uint8_t waveform;
    double (*shape)(int n);  // expected value at sample n of the cycle; 0 where muted
};

double full_sine(int n) { return sine(n); }
double half_sine(int n) { return n < kPeriod / 2 ? sine(n) : 0; }
double absolute_sine(int n) { return std::abs(sine(n)); }
double pulse_sine(int n) { return (n % (kPeriod / 2)) < kPeriod / 4 ? std::abs(sine(n)) : 0; }

class Opl2Waveform : public testing::TestWithParam<ShapeCase> {};

TEST_P(Opl2Waveform, CycleFollowsItsShape) {
    const ShapeCase& c = GetParam();
    const auto s = one_cycle(0x20, c.waveform);
    for (int n = 0; n < kPeriod; ++n) {
        const double want = c.shape(n);
        if (want == 0) {
            EXPECT_EQ(s[n], 0) << "muted at sample " << n;
        } else {
            // The log-sine and exponent tables hold about 0.3 %, the DAC ten bits.
            EXPECT_NEAR(s[n], want, 12 + std::abs(want) * 0.004) << "at sample " << n;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, Opl2Waveform,
                         testing::Values(ShapeCase{"sine", 0, full_sine}, ShapeCase{"half_sine", 1, half_sine},
                                         ShapeCase{"absolute_sine", 2, absolute_sine},
                                         ShapeCase{"pulse_sine", 3, pulse_sine}),
                         [](const auto& info) { return std::string(info.param.name); });

// The negative half is the positive one bit-inverted: -v - 1. At TL 24 (crests +510 and
// -511) every value passes the DAC whole.
TEST(Opl2Waveform, NegativeHalfMirrorsThePositiveWithOnesComplement) {
    const auto s = one_cycle(0x20, 0, 0x18);
    EXPECT_EQ(peak(s), 511);
    for (int n = 0; n < kPeriod / 2; ++n) {
        EXPECT_EQ(s[n + kPeriod / 2], -s[n] - 1) << "at sample " << n;
    }
}

TEST(Opl2Waveform, SelectionIsIgnoredUnlessEnabledAndKeptWhenDisabledAgain) {
    const auto sine_cycle = one_cycle(0x20, 0);
    EXPECT_EQ(one_cycle(0x00, 2), sine_cycle);  // written while disabled: still sine

    emu::opl2::Core chip;
    chip.write(0x01, 0x20);
    Voice v;
    v.carrier.rE0 = 2;
    voice_write(chip, 0, v);
    chip.write(0x01, 0x00);  // disabling keeps the absolute sine
    key_on(chip, 0, 0x200, 5);
    EXPECT_EQ(cycle_from_key_on(chip), one_cycle(0x20, 2));
}

}  // namespace
