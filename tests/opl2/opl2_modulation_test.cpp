// Feedback and the two connections, measured on the spectrum.
#include <gtest/gtest.h>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

constexpr int kFnumber = 0x200, kBlock = 4;
const double kPitch = kFnumber * kRate / 65536.0;  // 388.4 Hz

// Harmonics 2 to 6 against the fundamental, in dB.
double harmonic_ratio_db(const std::vector<int16_t>& s, double f) {
    double h = 0;
    for (int k = 2; k <= 6; ++k) h += std::pow(tone(s, k * f), 2);
    return db(std::sqrt(h) / tone(s, f));
}

// The modulator heard alone (additive connection, carrier silent) with feedback `fb`.
std::vector<int16_t> modulator_alone(int fb) {
    emu::opl2::Core chip;
    Voice v;
    v.modulator = OperatorBytes{};
    v.carrier = kSilent;
    v.rC0 = static_cast<uint8_t>(0x01 | fb << 1);
    voice_write(chip, 0, v);
    key_on(chip, 0, kFnumber, kBlock);
    render(chip, 100);
    return render(chip, 49716);
}

TEST(Opl2Feedback, WithoutFeedbackTheModulatorIsAPureSine) {
    EXPECT_LT(harmonic_ratio_db(modulator_alone(0), kPitch), -45.0);
}

// Each feedback level doubles the phase deviation: harmonics grow step by step until the
// wave is close to a sawtooth (harmonics 2-6 of a sawtooth sum to -3 dB); the pitch stays.
TEST(Opl2Feedback, EachLevelAddsHarmonics) {
    double previous = harmonic_ratio_db(modulator_alone(0), kPitch);
    for (int fb = 1; fb <= 6; ++fb) {
        const auto s = modulator_alone(fb);
        const double ratio = harmonic_ratio_db(s, kPitch);
        if (fb <= 4) {
            EXPECT_GT(ratio, previous + 3.0) << "feedback " << fb;
        }
        if (fb >= 4) {
            EXPECT_GT(ratio, -8.0) << "feedback " << fb;
        }
        for (int k = 2; k <= 6; ++k) EXPECT_GT(tone(s, kPitch), tone(s, k * kPitch)) << "feedback " << fb;
        previous = ratio;
    }
}

// Modulator at twice the carrier's pitch, 18 dB down.
std::vector<int16_t> two_operators(uint8_t connection) {
    emu::opl2::Core chip;
    Voice v;
    v.modulator = OperatorBytes{0x22, 0x18, 0xF0, 0x0F, 0x00};
    v.carrier = OperatorBytes{0x21, 0x18, 0xF0, 0x0F, 0x00};
    v.rC0 = connection;
    voice_write(chip, 0, v);
    key_on(chip, 0, kFnumber, kBlock);
    render(chip, 100);
    return render(chip, 49716);
}

// Additive: both sines are heard, at their own pitches and equal levels, nothing else.
TEST(Opl2Connection, AdditiveSumsBothOperators) {
    const auto s = two_operators(0x01);
    const double f1 = tone(s, kPitch), f2 = tone(s, 2 * kPitch);
    EXPECT_NEAR(db(f2 / f1), 0.0, 0.2);
    EXPECT_NEAR(f1, 4084 / 8.0, 10);  // TL 24: 96 EG units, three halvings
    EXPECT_LT(db(tone(s, 3 * kPitch) / f1), -40.0);
}

// FM: only the carrier is heard, with sidebands at the carrier +- multiples of the
// modulator's pitch: odd harmonics only.
TEST(Opl2Connection, FrequencyModulationHearsOnlyTheCarrierWithSidebands) {
    const auto s = two_operators(0x00);
    const double f1 = tone(s, kPitch);
    EXPECT_LT(db(tone(s, 2 * kPitch) / f1), -40.0);
    EXPECT_GT(db(tone(s, 3 * kPitch) / f1), -12.0);
    EXPECT_GT(db(tone(s, 5 * kPitch) / f1), -40.0);
}

// A silent modulator leaves the carrier a pure sine in FM as well.
TEST(Opl2Connection, SilentModulatorLeavesThePlainCarrier) {
    emu::opl2::Core fm, additive;
    Voice v;
    voice_write(additive, 0, v);
    v.rC0 = 0x00;
    voice_write(fm, 0, v);
    key_on(fm, 0, kFnumber, kBlock);
    key_on(additive, 0, kFnumber, kBlock);
    EXPECT_EQ(render(fm, 5000), render(additive, 5000));
}

// The connection can change mid-note; it is heard from the next sample.
TEST(Opl2Connection, SwitchingMidNoteChangesTheOutputAtOnce) {
    emu::opl2::Core chip;
    Voice v;
    v.modulator = OperatorBytes{0x22, 0x18, 0xF0, 0x0F, 0x00};
    v.carrier = OperatorBytes{0x21, 0x18, 0xF0, 0x0F, 0x00};
    v.rC0 = 0x01;
    voice_write(chip, 0, v);
    key_on(chip, 0, kFnumber, kBlock);
    render(chip, 49716);
    chip.write(0xC0, 0x00);
    const auto s = render(chip, 49716);
    EXPECT_LT(db(tone(s, 2 * kPitch) / tone(s, kPitch)), -40.0);
}

}  // namespace
