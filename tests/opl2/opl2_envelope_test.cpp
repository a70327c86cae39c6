// The envelope generator, measured on the output: attack, decay, sustain, release.
//
// The probe tone is F-number 512, block 7, multiple 4: four samples a cycle, exactly, with
// the phase reset at key-on, so the key-on sample and every fourth after it is a crest.
// Its key scale number is 15, so the effective rate is 4R + 3, or 4R + 15 with KSR.
#include <gtest/gtest.h>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

constexpr double kFullScale = 4084;
// Datasheet times are for a 3.6 MHz clock; an AdLib runs at 3.579545 MHz.
constexpr double kClockScale = 3.6 / 3.579545;

double ms(double samples) { return samples * 1000.0 / kRate; }

// The crests of the probe tone from the key-on sample `from` on.
std::vector<int16_t> crests(const std::vector<int16_t>& s, size_t from) {
    std::vector<int16_t> c;
    for (size_t i = from; i < s.size(); i += 4) c.push_back(s[i]);
    return c;
}

// Samples between the crests falling below 90 % and below 10 % of full scale.
double fall_samples(const std::vector<int16_t>& c) {
    size_t j90 = 0, j10 = 0;
    while (j90 < c.size() && c[j90] > 0.9 * kFullScale) ++j90;
    while (j10 < c.size() && c[j10] > 0.1 * kFullScale) ++j10;
    EXPECT_LT(j10, c.size()) << "never fell to 10 %";
    return 4.0 * (j10 - j90);
}

Voice probe(uint8_t r20, uint8_t r60, uint8_t r80) {
    Voice v;
    v.carrier.r20 = static_cast<uint8_t>(0x04 | r20);
    v.carrier.r60 = r60;
    v.carrier.r80 = r80;
    return v;
}

struct RateCase {
    int rate;  // AR, DR or RR
    bool ksr;
    int effective;  // 4 * rate + key scale
    double datasheet_ms;
};

std::string rate_name(const testing::TestParamInfo<RateCase>& info) {
    return "rate" + std::to_string(info.param.effective);
}

// Attack 0-100 %: key-on to the first crest at full level.
class Opl2Attack : public testing::TestWithParam<RateCase> {};

TEST_P(Opl2Attack, TimeToFullLevelMatchesTheDatasheet) {
    const RateCase& c = GetParam();
    emu::opl2::Core chip;
    voice_write(chip, 0, probe(c.ksr ? 0x30 : 0x20, static_cast<uint8_t>(c.rate << 4), 0x0F));
    key_on(chip, 0, 512, 7);
    const auto top = crests(render(chip, 4 * 49716), 0);
    size_t j = 0;
    while (j < top.size() && top[j] < top.back()) ++j;
    const double expected = c.datasheet_ms * kClockScale;
    EXPECT_NEAR(ms(1 + 4.0 * j), expected, expected * 0.10);
}

INSTANTIATE_TEST_SUITE_P(Rates, Opl2Attack,
                         testing::Values(RateCase{2, false, 11, 798.72}, RateCase{6, false, 27, 49.92},
                                         RateCase{4, true, 31, 24.96}, RateCase{10, false, 43, 3.12},
                                         RateCase{8, true, 47, 1.56}),
                         rate_name);

// Decay 10-90 %: from full level towards sustain level 15 (93 dB), held there.
class Opl2Decay : public testing::TestWithParam<RateCase> {};

TEST_P(Opl2Decay, FallFromNinetyToTenPercentMatchesTheDatasheet) {
    const RateCase& c = GetParam();
    emu::opl2::Core chip;
    voice_write(chip, 0, probe(c.ksr ? 0x30 : 0x20, static_cast<uint8_t>(0xF0 | c.rate), 0xF0));
    key_on(chip, 0, 512, 7);
    const double expected = c.datasheet_ms * kClockScale;
    const auto s = render(chip, static_cast<size_t>(expected * 2 * kRate / 1000) + 1000);
    EXPECT_NEAR(ms(fall_samples(crests(s, 0))), expected, expected * 0.10);
}

INSTANTIATE_TEST_SUITE_P(Rates, Opl2Decay,
                         testing::Values(RateCase{3, false, 15, 1182.72}, RateCase{7, false, 31, 73.92},
                                         RateCase{5, true, 35, 36.96}, RateCase{11, false, 47, 4.62}),
                         rate_name);

// Release 10-90 %: from a held full level after key-off.
class Opl2Release : public testing::TestWithParam<RateCase> {};

TEST_P(Opl2Release, FallAfterKeyOffMatchesTheDatasheet) {
    const RateCase& c = GetParam();
    emu::opl2::Core chip;
    voice_write(chip, 0, probe(c.ksr ? 0x30 : 0x20, 0xF0, static_cast<uint8_t>(c.rate)));
    key_on(chip, 0, 512, 7);
    render(chip, 1000);  // a multiple of 4: the phase is back at 0
    key_off(chip, 0);
    const double expected = c.datasheet_ms * kClockScale;
    const auto s = render(chip, static_cast<size_t>(expected * 2 * kRate / 1000) + 1000);
    EXPECT_NEAR(ms(fall_samples(crests(s, 0))), expected, expected * 0.10);
}

INSTANTIATE_TEST_SUITE_P(Rates, Opl2Release,
                         testing::Values(RateCase{4, false, 19, 591.36}, RateCase{9, true, 51, 2.32},
                                         RateCase{6, false, 27, 147.84}),
                         rate_name);

// Key-off releases to silence: the output reaches exactly 0 and stays there once the
// level passes the mute threshold (94.5 dB), about the datasheet's 96 dB release time.
// Until then the negative half-waves still carry the chip's negative zero (-1).
TEST(Opl2Envelope, KeyOffReleasesToExactSilence) {
    emu::opl2::Core chip;
    voice_write(chip, 0, probe(0x20, 0xF0, 0x07));  // RR 7: rate 31, 350.72 ms for 96 dB
    key_on(chip, 0, 512, 7);
    render(chip, 1000);
    key_off(chip, 0);
    const double full = 350.72 * kClockScale * kRate / 1000;
    const auto s = render(chip, static_cast<size_t>(full * 1.2));
    size_t last = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != 0) last = i;
    }
    EXPECT_NEAR(last, full, full * 0.10);
    EXPECT_EQ(peak(render(chip, 49716)), 0);
}

TEST(Opl2Envelope, ReleaseRateZeroHoldsTheNoteAfterKeyOff) {
    emu::opl2::Core chip;
    voice_write(chip, 0, probe(0x20, 0xF0, 0x00));
    key_on(chip, 0, 512, 7);
    const double before = peak(render(chip, 1000));
    key_off(chip, 0);
    render(chip, 5 * 49716);
    EXPECT_EQ(peak(render(chip, 1000)), before);
}

TEST(Opl2Envelope, AttackRateZeroNeverSounds) {
    emu::opl2::Core chip;
    voice_write(chip, 0, probe(0x20, 0x0F, 0x0F));
    key_on(chip, 0, 512, 7);
    EXPECT_EQ(peak(render(chip, 3 * 49716)), 0);
}

// The decay stops at the sustain level (3 dB a step) and holds there while EG type is 1.
class Opl2Sustain : public testing::TestWithParam<int> {};

TEST_P(Opl2Sustain, DecayHoldsAtTheSustainLevel) {
    const int sl = GetParam();
    emu::opl2::Core chip;
    voice_write(chip, 0, probe(0x20, 0xFA, static_cast<uint8_t>(sl << 4)));
    key_on(chip, 0, 512, 7);
    render(chip, 49716);
    const auto held = render(chip, 49716);
    EXPECT_NEAR(db(peak(held) / kFullScale), -3.0 * sl, 0.15);
}

INSTANTIATE_TEST_SUITE_P(Levels, Opl2Sustain, testing::Values(1, 5, 10, 14));

// With EG type 0 the note keeps falling at the release rate after the decay, key held;
// with EG type 1 it holds at the sustain level.
TEST(Opl2Envelope, PercussiveNoteFadesOutWithTheKeyHeld) {
    emu::opl2::Core held, percussive;
    voice_write(held, 0, probe(0x20, 0xFA, 0x34));  // SL 3 (9 dB), RR 4 (rate 19)
    voice_write(percussive, 0, probe(0x00, 0xFA, 0x34));
    key_on(held, 0, 512, 7);
    key_on(percussive, 0, 512, 7);
    const auto h = render(held, 1000);
    const auto p = render(percussive, 1000);
    EXPECT_NEAR(db(peak(std::span(h).last(40)) / kFullScale), -9.0, 0.1);
    EXPECT_NEAR(db(peak(std::span(p).last(40)) / kFullScale), -9.0, 0.6);
    render(held, 3 * 49716);
    render(percussive, 3 * 49716);
    EXPECT_NEAR(db(peak(render(held, 1000)) / kFullScale), -9.0, 0.1);
    EXPECT_EQ(peak(render(percussive, 1000)), 0);
}

// AR 14 with KSR on this key reaches rate 63: the level jumps to full at the key-on
// sample. Without KSR (rate 59) the same attack takes several samples.
TEST(Opl2Envelope, KeyScaleRateCanMakeTheAttackInstant) {
    emu::opl2::Core fast, slow;
    voice_write(fast, 0, probe(0x30, 0xE0, 0x0F));
    voice_write(slow, 0, probe(0x20, 0xE0, 0x0F));
    key_on(fast, 0, 512, 7);
    key_on(slow, 0, 512, 7);
    EXPECT_EQ(render(fast, 1)[0], 4080);  // the first crest, through the DAC's 10 bits
    EXPECT_LT(render(slow, 1)[0], 4000);
}

// The instant attack happens only at the key-on: an attack rate raised to 15 during the
// attack stops it where it stands until the key goes off.
TEST(Opl2Envelope, AttackRateRaisedToFifteenMidAttackFreezesTheLevel) {
    emu::opl2::Core chip;
    voice_write(chip, 0, probe(0x20, 0x40, 0x0F));  // AR 4: rate 19, 200 ms
    key_on(chip, 0, 512, 7);
    render(chip, 5000);
    chip.write(0x63, 0xF0);
    const auto a = render(chip, 1000);
    const auto b = render(chip, 49716);
    EXPECT_GT(peak(a), 100);
    EXPECT_LT(peak(a), 4000);
    EXPECT_EQ(peak(b), peak(a));
}

// 08h bit 6 picks the F-number bit that splits each octave for key scale rate: bit 9
// when clear, bit 8 when set. F-number 100h at block 7 has only bit 8: key scale number
// 14 or 15, so DR 1 with KSR decays at rate 18 or 19.
TEST(Opl2Envelope, NoteSelectPicksTheKeyboardSplitBit) {
    for (const bool nts : {false, true}) {
        emu::opl2::Core chip;
        chip.write(0x08, nts ? 0x40 : 0x00);
        voice_write(chip, 0, probe(0x30, 0xF1, 0xF0));
        // Multiple 8 keeps the four-samples-a-cycle probe at this F-number.
        chip.write(0x23, 0x38);
        key_on(chip, 0, 0x100, 7);
        const double expected = (nts ? 591.36 : 688.64) * kClockScale;
        const auto s = render(chip, static_cast<size_t>(expected * 2 * kRate / 1000));
        EXPECT_NEAR(ms(fall_samples(crests(s, 0))), expected, expected * 0.05) << "NTS " << nts;
    }
}

// A key-off and key-on with no sample between them are not seen: the note runs on
// without a restart. One sample of key-off is enough to retrigger (phase back to 0).
TEST(Opl2Envelope, RetriggerNeedsTheKeyOffToLastASample) {
    for (const int gap : {0, 1}) {
        emu::opl2::Core chip;
        voice_write(chip, 0, probe(0x20, 0xF0, 0x0F));
        key_on(chip, 0, 0x155, 7);  // not a whole number of samples a cycle
        render(chip, 1001);
        key_off(chip, 0);
        render(chip, gap);
        const uint32_t before = chip.op(3).phase;
        key_on(chip, 0, 0x155, 7);
        render(chip, 1);
        const uint32_t inc = chip.op(3).increment[0];
        if (gap == 0) {
            EXPECT_EQ(chip.op(3).phase, (before + inc) & 0x7FFFF);
        } else {
            EXPECT_EQ(chip.op(3).phase, inc);
        }
    }
}

}  // namespace
