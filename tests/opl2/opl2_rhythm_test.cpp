// Rhythm mode (BDh bit 5): the five drums of channels 6-8, and CSM mode's timer keying.
#include <gtest/gtest.h>

#include <set>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

enum Drum : uint8_t { kHiHat = 0x01, kCymbal = 0x02, kTomTom = 0x04, kSnare = 0x08, kBass = 0x10 };

constexpr double kDrumPeak = 2 * 4084;  // a drum is heard at twice an operator's level

// Full-level held sines on every drum operator, all at F-number 200h: channel 7 at 256
// samples a cycle (block 3; the hi-hat's phase), channel 8 at 128 (block 4; the
// cymbal's), channel 6 at 64 (block 5) with a silent modulator in FM; keyed through BDh.
void drum_kit(emu::opl2::Core& chip) {
    for (int ch = 6; ch <= 8; ++ch) {
        Voice v;
        v.modulator = ch == 6 ? kSilent : OperatorBytes{};
        v.rC0 = ch == 6 ? 0x00 : 0x01;
        voice_write(chip, ch, v);
    }
    const int blocks[3] = {5, 3, 4};
    for (int ch = 6; ch <= 8; ++ch) {
        chip.write(0xA0 + ch, 0x00);
        chip.write(0xB0 + ch, static_cast<uint8_t>(blocks[ch - 6] << 2 | 0x02));  // F-number 200h
    }
}

std::vector<int16_t> play(uint8_t drums, size_t count = 8192) {
    emu::opl2::Core chip;
    drum_kit(chip);
    chip.write(0xBD, 0x20 | drums);
    render(chip, 1024);
    return render(chip, count);
}

double share_repeating(const std::vector<int16_t>& s, size_t period) {
    size_t same = 0;
    for (size_t n = 0; n + period < s.size(); ++n) same += s[n] == s[n + period];
    return double(same) / double(s.size() - period);
}

std::set<int> levels(const std::vector<int16_t>& s) { return {s.begin(), s.end()}; }

TEST(Opl2Rhythm, RhythmBitAloneAndItsKeysWithoutItAreSilent) {
    EXPECT_EQ(peak(play(0)), 0);
    emu::opl2::Core chip;
    drum_kit(chip);
    chip.write(0xBD, 0x1F);  // drum keys without rhythm mode
    EXPECT_EQ(peak(render(chip, 8192)), 0);
}

// The bass drum is channel 6 at twice the level: same pitch, +6 dB.
TEST(Opl2Rhythm, BassDrumIsChannelSixDoubled) {
    const auto bass = play(kBass);
    emu::opl2::Core melodic;
    drum_kit(melodic);
    melodic.write(0xB6, melodic.reg(0xB6) | 0x20);
    render(melodic, 1024);
    const auto voice = render(melodic, 8192);
    const double pitch = 0x200 * kRate / std::pow(2.0, 15);
    EXPECT_NEAR(frequency(bass), pitch, pitch * 0.001);
    EXPECT_NEAR(db(tone(bass, pitch) / tone(voice, pitch)), 6.02, 0.05);
    EXPECT_NEAR(peak(bass), kDrumPeak, 16);
}

// With the additive connection the bass drum drops its modulator, which channel 6 in
// melodic mode adds.
TEST(Opl2Rhythm, AdditiveBassDrumHearsOnlyItsCarrier) {
    const double carrier = 0x200 * kRate / std::pow(2.0, 15);
    for (const bool rhythm : {false, true}) {
        emu::opl2::Core chip;
        drum_kit(chip);
        chip.write(0xC6, 0x01);
        chip.write(0x30, 0x23);  // the modulator at full level, three times the pitch
        chip.write(0x50, 0x00);
        chip.write(0x70, 0xF0);
        chip.write(0xBD, rhythm ? 0x20 | kBass : 0x00);
        if (!rhythm) chip.write(0xB6, chip.reg(0xB6) | 0x20);
        render(chip, 1024);
        const auto s = render(chip, 8192);
        EXPECT_GT(tone(s, carrier), 3000) << "rhythm " << rhythm;
        if (rhythm) {
            EXPECT_LT(tone(s, 3 * carrier), 10);
        } else {
            EXPECT_GT(tone(s, 3 * carrier), 3000);
        }
    }
}

// The tom-tom is channel 8's modulator as a plain tone: its pitch, doubled.
TEST(Opl2Rhythm, TomTomIsAPureToneAtChannelEightsPitch) {
    const auto s = play(kTomTom);
    const double pitch = 0x200 * kRate / std::pow(2.0, 16);
    EXPECT_NEAR(frequency(s), pitch, pitch * 0.001);
    EXPECT_NEAR(tone(s, pitch), kDrumPeak, 60);
    EXPECT_LT(db(tone(s, 2 * pitch) / tone(s, pitch)), -40);
}

// The snare follows bit 8 of the hi-hat operator's phase with the noise flipping the
// quarter: a noisy signal, now near full level, now near 0, that never repeats.
TEST(Opl2Rhythm, SnareIsNoiseGatedOnTheHiHatPhase) {
    const auto s = play(kSnare);
    size_t loud = 0;
    for (int16_t v : s) loud += std::abs(v) > 0.9 * kDrumPeak;
    EXPECT_NEAR(double(loud) / s.size(), 0.5, 0.05);
    for (int16_t v : s) EXPECT_TRUE(std::abs(v) > 0.9 * kDrumPeak || std::abs(v) < 64) << v;
    EXPECT_LT(share_repeating(s, 256), 0.7);
    // The sign is bit 8 of the hi-hat operator's phase: 64 samples each way.
    size_t agree = 0;
    for (size_t n = 0; n < s.size(); ++n) {
        const bool negative_half = ((n + 1024 + 1) % 128) >= 64;
        agree += (s[n] < 0) == negative_half;
    }
    EXPECT_GT(double(agree) / s.size(), 0.99);
}

// The cymbal's phase comes from bits of the channel 7 and 8 phases only: a two-level,
// bright, strictly periodic signal with no noise in it.
TEST(Opl2Rhythm, CymbalIsASquareFromBothPhasesWithoutNoise) {
    const auto s = play(kCymbal);
    const auto l = levels(s);
    EXPECT_EQ(l.size(), 2u);
    EXPECT_NEAR(*l.rbegin(), kDrumPeak, 16);
    EXPECT_EQ(share_repeating(s, 256), 1.0);
    size_t crossings = 0;
    for (size_t n = 1; n < s.size(); ++n) crossings += (s[n - 1] < 0) != (s[n] < 0);
    EXPECT_GT(crossings * kRate / s.size() / 2, 4 * 0x200 * kRate / std::pow(2.0, 16));
}

// The hi-hat shares the cymbal's phase bit and adds the noise: four levels (two of each
// sign), never repeating.
TEST(Opl2Rhythm, HiHatIsTheCymbalPhaseWithNoise) {
    const auto s = play(kHiHat);
    const auto l = levels(s);
    EXPECT_EQ(l.size(), 4u);
    EXPECT_NEAR(*l.rbegin(), kDrumPeak * std::sin(0xD0 * 2 * std::numbers::pi / 1024), 64);
    EXPECT_LT(share_repeating(s, 256), 0.7);
}

// Each drum bit keys its own operators; clearing it releases them, and leaving rhythm
// mode releases every drum.
TEST(Opl2Rhythm, EachBitKeysItsOwnEnvelopes) {
    struct Case {
        uint8_t bit;
        std::vector<int> slots;
    };
    const Case cases[] = {{kBass, {12, 15}}, {kHiHat, {13}}, {kTomTom, {14}}, {kSnare, {16}}, {kCymbal, {17}}};
    for (const Case& c : cases) {
        emu::opl2::Core chip;
        drum_kit(chip);
        chip.write(0xBD, 0x20 | c.bit);
        render(chip, 64);
        for (int slot = 12; slot < 18; ++slot) {
            const bool keyed = std::find(c.slots.begin(), c.slots.end(), slot) != c.slots.end();
            EXPECT_EQ(chip.op(slot).state != emu::opl2::EgState::release, keyed) << int(c.bit) << " slot " << slot;
        }
        chip.write(0xBD, 0x20);
        render(chip, 1);
        for (int slot : c.slots) EXPECT_EQ(chip.op(slot).state, emu::opl2::EgState::release);
        chip.write(0xBD, 0x20 | c.bit);
        render(chip, 64);
        chip.write(0xBD, c.bit);  // rhythm mode off, the bit still set
        render(chip, 1);
        for (int slot : c.slots) EXPECT_EQ(chip.op(slot).state, emu::opl2::EgState::release);
    }
}

// A drum's envelope is its operator's: a percussive snare (rate 25 after the decay)
// fades while its bit stays set.
TEST(Opl2Rhythm, DrumFollowsItsEnvelope) {
    emu::opl2::Core chip;
    drum_kit(chip);
    chip.write(0x34, 0x01);  // snare: EG type 0
    chip.write(0x74, 0xF6);
    chip.write(0x94, 0x06);
    chip.write(0xBD, 0x20 | kSnare);
    const double start = rms(render(chip, 2048));
    render(chip, 49716 / 2);
    const double later = rms(render(chip, 2048));
    EXPECT_GT(start, 2000);
    EXPECT_LT(db(later / start), -20);
}

// CSM mode: every timer 1 overflow keys all channels for one sample, so a released
// voice sounds a short burst from phase 0 at each overflow: the same burst each time.
TEST(Opl2Csm, EachTimerOneOverflowKeysTheChannels) {
    emu::opl2::Core chip;
    Voice v;
    v.carrier = OperatorBytes{0x21, 0x00, 0xF0, 0x0F, 0x00};  // RR 15: gone in 2.5 ms
    voice_write(chip, 0, v);
    chip.write(0xA0, 0x00);
    chip.write(0xB0, 0x1E);  // F-number 200h, block 7 (16 samples a cycle), key off
    chip.write(0x02, 0x00);  // 256 counts: 1024 samples
    chip.write(0x08, 0x80);
    chip.write(0x04, 0x01);
    const auto s = render(chip, 8 * 1024);
    std::vector<size_t> starts;
    for (size_t n = 1; n < s.size(); ++n) {
        if (s[n] != 0 && s[n - 1] == 0 && (starts.empty() || n - starts.back() > 512)) starts.push_back(n);
    }
    ASSERT_GE(starts.size(), 7u);
    for (size_t k = 1; k < starts.size(); ++k) EXPECT_EQ(starts[k] - starts[k - 1], 1024u);
    for (size_t n = 0; n < 200; ++n) EXPECT_EQ(s[starts[1] + n], s[starts[2] + n]);
    EXPECT_GT(peak(std::span(s).subspan(starts[1], 200)), 2000);

    chip.write(0x08, 0x00);  // CSM off: the timer keys nothing
    render(chip, 1024);
    EXPECT_EQ(peak(render(chip, 4096)), 0);
}

}  // namespace
