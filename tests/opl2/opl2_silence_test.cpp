// Notes after complete silence: a key-off that arrives while nothing sounds must still
// move the envelopes into release, or the next key-on of that channel is not heard.
#include <gtest/gtest.h>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

// Nine percussive notes (EG type 0) on distinct pitches: they decay to nothing with the
// keys still held.
constexpr int kFnumbers[9] = {0x200, 0x220, 0x240, 0x260, 0x280, 0x2A0, 0x2C0, 0x2E0, 0x300};

void nine_decaying_notes(emu::opl2::Core& chip) {
    for (int ch = 0; ch < 9; ++ch) {
        Voice v;
        v.carrier = OperatorBytes{0x01, 0x00, 0xF6, 0x06, 0x00};  // DR 6, RR 6: gone in a second
        voice_write(chip, ch, v);
        key_on(chip, ch, kFnumbers[ch], 4);
    }
}

double pitch(int ch) { return kFnumbers[ch] * kRate / 65536.0; }

TEST(Opl2Silence, NotesAfterTotalSilenceAllSound) {
    emu::opl2::Core chip;
    nine_decaying_notes(chip);
    render(chip, 2 * 49716);
    EXPECT_EQ(peak(render(chip, 4096)), 0) << "the notes decayed to silence";
    // The key-offs come while the chip is silent, each in its own stretch of silence.
    for (int ch = 0; ch < 9; ++ch) {
        key_off(chip, ch);
        render(chip, 100);
    }
    for (int ch = 0; ch < 9; ++ch) key_on(chip, ch, kFnumbers[ch], 4);
    const auto s = render(chip, 4096);
    for (int ch = 0; ch < 9; ++ch) EXPECT_GT(tone(s, pitch(ch)), 1000) << "channel " << ch;
}

// A drum-only break: one channel keeps sounding while the others are keyed off silent,
// then the melody comes back on every channel.
TEST(Opl2Silence, KeyOffWhileAnotherChannelSoundsAndAfterwards) {
    emu::opl2::Core chip;
    nine_decaying_notes(chip);
    render(chip, 2 * 49716);
    for (int ch = 0; ch < 9; ++ch) key_off(chip, ch);
    render(chip, 49716);
    for (int round = 0; round < 3; ++round) {
        for (int ch = 0; ch < 9; ++ch) {
            key_on(chip, ch, kFnumbers[ch], 4);
            const auto s = render(chip, 2048);
            EXPECT_GT(tone(s, pitch(ch)), 1000) << "round " << round << " channel " << ch;
            key_off(chip, ch);
            render(chip, 49716);  // released to silence before the next
        }
    }
}

}  // namespace
