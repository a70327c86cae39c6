// Tremolo and vibrato: the two global LFOs, at their rates and the depths of BDh.
#include <gtest/gtest.h>

#include <algorithm>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

constexpr size_t kTremoloCycle = 13440;  // samples: 3.70 Hz
constexpr size_t kVibratoCycle = 8192;   // samples: 6.07 Hz

// Crests of the four-samples-a-cycle probe (F-number 512, block 7, multiple 4).
std::vector<double> tremolo_crests_db(uint8_t rBD, uint8_t r20, size_t samples) {
    emu::opl2::Core chip;
    chip.write(0xBD, rBD);
    Voice v;
    v.carrier.r20 = r20;
    voice_write(chip, 0, v);
    key_on(chip, 0, 512, 7);
    const auto s = render(chip, samples);
    std::vector<double> c;
    for (size_t i = 0; i < s.size(); i += 4) c.push_back(db(s[i] / 4084.0));
    return c;
}

struct TremoloCase {
    uint8_t rBD;
    double depth_db;
};

class Opl2Tremolo : public testing::TestWithParam<TremoloCase> {};

TEST_P(Opl2Tremolo, SwingsAtItsDepthAndRate) {
    const TremoloCase& c = GetParam();
    const auto crests = tremolo_crests_db(c.rBD, 0xA4, 3 * kTremoloCycle);
    const auto [lo, hi] = std::minmax_element(crests.begin(), crests.end());
    EXPECT_NEAR(*hi - *lo, c.depth_db, 0.15);

    // The period: from one first arrival at the deepest point to the next.
    std::vector<size_t> arrivals;
    for (size_t j = 1; j < crests.size(); ++j) {
        if (crests[j] == *lo && crests[j - 1] != *lo) arrivals.push_back(j * 4);
    }
    ASSERT_GE(arrivals.size(), 2u);
    for (size_t k = 1; k < arrivals.size(); ++k) {
        EXPECT_NEAR(double(arrivals[k] - arrivals[k - 1]), kTremoloCycle, 8);
    }
    EXPECT_NEAR(kRate / double(arrivals[1] - arrivals[0]), 3.70, 0.01);
}

// 26 and 6 EG units of 0.188 dB: the 4.8 dB and 1 dB of the datasheet.
INSTANTIATE_TEST_SUITE_P(Depths, Opl2Tremolo, testing::Values(TremoloCase{0x80, 4.89}, TremoloCase{0x00, 1.13}));

TEST(Opl2Tremolo, OperatorsWithoutTheAmBitAreNotAffected) {
    const auto crests = tremolo_crests_db(0x80, 0x24, 2 * kTremoloCycle);
    const auto [lo, hi] = std::minmax_element(crests.begin(), crests.end());
    EXPECT_EQ(*hi, *lo);
}

// Pitch in cents against F-number `fnumber`, for each 1024-sample LFO step in turn.
std::vector<double> vibrato_cents(uint8_t rBD, int fnumber, int block, size_t steps) {
    emu::opl2::Core chip;
    chip.write(0xBD, rBD);
    Voice v;
    v.carrier.r20 = 0x61;
    voice_write(chip, 0, v);
    key_on(chip, 0, fnumber, block);
    const auto s = render(chip, steps * 1024);
    const double plain = fnumber * kRate / std::pow(2.0, 20 - block);
    std::vector<double> cents;
    for (size_t k = 0; k < steps; ++k) {
        const double f = frequency(std::span(s).subspan(k * 1024, 1024));
        cents.push_back(1200.0 * std::log2(f / plain));
    }
    return cents;
}

struct VibratoCase {
    uint8_t rBD;
    int fnumber;
    double depth_cents;
};

class Opl2Vibrato : public testing::TestWithParam<VibratoCase> {};

// The pitch moves in a staircase of eight steps: up by half and full depth, back, down.
TEST_P(Opl2Vibrato, SwingsAtItsDepthAndRate) {
    const VibratoCase& c = GetParam();
    const auto cents = vibrato_cents(c.rBD, c.fnumber, 4, 3 * kVibratoCycle / 1024);
    const auto [lo, hi] = std::minmax_element(cents.begin(), cents.end());
    EXPECT_NEAR(*hi, c.depth_cents, 0.5);
    EXPECT_NEAR(*lo, -c.depth_cents, 0.5);
    for (size_t k = 0; k + 8 < cents.size(); ++k) {
        EXPECT_NEAR(cents[k + 8], cents[k], 0.2) << "one cycle is 8192 samples";
        EXPECT_NEAR(cents[k + 4], -cents[k], 0.5 + c.depth_cents * 0.05) << "half a cycle mirrors";
    }
    EXPECT_NEAR(cents[2], c.depth_cents, 0.5);
}

// Deep: the F-number's top three bits; shallow: the top two. F-number 200h: 4/512 and
// 2/512 of the pitch, 13.5 and 6.8 cents.
INSTANTIATE_TEST_SUITE_P(Depths, Opl2Vibrato,
                         testing::Values(VibratoCase{0x40, 0x200, 13.45}, VibratoCase{0x00, 0x200, 6.75},
                                         VibratoCase{0x40, 0x3FF, 11.8}));

// Below F-number 128 (deep) the offset rounds to nothing: no vibrato at all.
TEST(Opl2Vibrato, SmallFnumbersHaveNone) {
    const auto cents = vibrato_cents(0x40, 0x07F, 6, 16);
    for (double c : cents) EXPECT_NEAR(c, 0.0, 0.3);
}

TEST(Opl2Vibrato, RunsAtSixHertz) { EXPECT_NEAR(kRate / kVibratoCycle, 6.07, 0.01); }

}  // namespace
