// Attack onsets: key-on to -40 dB for every attack rate, on the chip's envelope counter.
//
// The counter advances every 2 samples from power-on; rate 4h + l (h 1-12) steps on the
// samples whose count has exactly 12 - h trailing zero bits, plus those with 13 - h zeros
// when l has bit 1 and 14 - h when l has bit 0. Each attack step takes 1/8 of the
// distance to 0 dB: from 511 the seventh step passes -40 dB (level 199, 37.4 dB). On a
// key at F-number 200h, block 4 (key scale number 9, rates 4 AR + 2) keyed at power-on,
// that is sample 2304 for AR 4 (rate 18: steps at 256, 512, 768, 1280, 1536, 1792, 2304)
// and sample 144 for AR 8; halving with each step of AR. The measured references of
// AR 4 and AR 8 (46.2-46.3 ms, 2.84-2.94 ms, keyed a few samples after power-on) agree.
#include <gtest/gtest.h>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

constexpr int kCycle = 16;  // F-number 200h, block 4, multiple 8: 16 samples a cycle

// The first sample whose amplitude reaches `fraction` of full scale, from the known sine
// phase of each sample (the key-on sample plays step 1 of the cycle).
int onset(const std::vector<int16_t>& s, double fraction) {
    for (size_t n = 0; n < s.size(); ++n) {
        const double phase = 2 * std::numbers::pi * double((n + 1) % kCycle) / kCycle;
        const double sine = std::abs(std::sin(phase));
        if (sine < 0.3) continue;
        if (std::abs(s[n]) / sine >= fraction * 4084) return static_cast<int>(n);
    }
    return -1;
}

struct OnsetCase {
    int ar;
    int samples;  // key-on to -40 dB, from the counter's rule
};

class Opl2Onset : public testing::TestWithParam<OnsetCase> {};

TEST_P(Opl2Onset, MinusFortyDecibelsOnTheEnvelopeCounter) {
    const OnsetCase& c = GetParam();
    emu::opl2::Core chip;
    Voice v;
    v.carrier.r20 = 0x28;
    v.carrier.r60 = static_cast<uint8_t>(c.ar << 4);
    voice_write(chip, 0, v);
    key_on(chip, 0, 0x200, 4);
    const auto s = render(chip, static_cast<size_t>(c.samples) + 64);
    // Samples near a zero crossing are skipped: one later sample may be the first seen.
    const int at = onset(s, 0.01);
    EXPECT_GE(at, c.samples);
    EXPECT_LE(at, c.samples + 2);
    // One step earlier (level 228, 42.9 dB) the note is still below -40 dB.
    if (c.samples > 0) {
        EXPECT_LT(onset(std::vector<int16_t>(s.begin(), s.begin() + c.samples - 1), 0.01), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(AttackRates, Opl2Onset,
                         testing::Values(OnsetCase{1, 18432}, OnsetCase{2, 9216}, OnsetCase{3, 4608},
                                         OnsetCase{4, 2304}, OnsetCase{5, 1152}, OnsetCase{6, 576}, OnsetCase{7, 288},
                                         OnsetCase{8, 144}, OnsetCase{9, 72}, OnsetCase{10, 36}, OnsetCase{11, 18},
                                         OnsetCase{12, 9}, OnsetCase{13, 4}, OnsetCase{14, 1}, OnsetCase{15, 0}),
                         [](const auto& info) { return "ar" + std::to_string(info.param.ar); });

// The measured references, with the few samples between power-on and their key-on.
TEST(Opl2Onset, AgreesWithTheMeasuredReferences) {
    for (const auto& [ar, lo_ms, hi_ms] : {std::tuple{4, 46.2, 46.3}, std::tuple{8, 2.84, 2.94}}) {
        emu::opl2::Core chip;
        Voice v;
        v.carrier.r20 = 0x28;
        v.carrier.r60 = static_cast<uint8_t>(ar << 4);
        voice_write(chip, 0, v);
        render(chip, 3);
        key_on(chip, 0, 0x200, 4);
        const double ms = onset(render(chip, 49716 / 10), 0.01) * 1000.0 / kRate;
        EXPECT_GE(ms, lo_ms - 0.02) << "AR " << ar;
        EXPECT_LE(ms, hi_ms + 0.02) << "AR " << ar;
    }
}

}  // namespace
