// rad_play_note: what one channel entry writes, and the effects it sets up.
#include <gtest/gtest.h>

#include <vector>

#include "music/rad.h"
#include "tests/music/music_fixture.h"
#include "tests/music/rad_module_builder.h"

namespace radtest {
namespace {

constexpr uint8_t Inst1 = 0x10;  // instrument 1 in bits 7-4 of the third byte

// Every test starts with channel 2 already sounding and an empty write record, so the writes it
// takes come from its own calls.
class RadNoteTest : public MusicTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            load(ModuleBuilder().instrument(1, test_instrument(0x0A)).instrument(17, test_instrument(0x0B)).build()));
        // Channel 2 sounds octave 3, note 5, at full volume.
        rad_channels[2].carrier_level = 0x40;
        // 35h is octave 3, note 5. It plays with no instrument, so the carrier level set above is
        // not replaced by instrument data.
        rad_play_note(2, 0x35, 0x00, 0);
        take_writes();
    }
    static std::vector<OplWrite> instrument_writes(uint8_t channel, uint8_t carrier_level) {
        return test_instrument_writes(channel, OperatorTable[channel], carrier_level);
    }
    // Joins the expected phases into one list, so a comparison checks their order as well as their
    // content.
    static std::vector<OplWrite> concat(std::vector<std::vector<OplWrite>> parts) {
        std::vector<OplWrite> all;
        for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    // Pitch on one linear scale, 344 steps to the octave. Note 12 of octave 4 has F-number 686: 4
    // * 344 + 686 - 342 = 1720, the same as 5 * 344.
    static uint16_t pitch_of(uint8_t octave, uint8_t n) {
        return static_cast<uint16_t>(octave * 344 + FNumberTable[n - 1] - 342);
    }
    // What register B2h holds after SetUp: key-on bit 20h, octave 3 in bits 4-2 and the top bits
    // of F-number 458, together 2Dh. A key-off clears only bit 20h and leaves 0Dh.
    const uint8_t sounding = static_cast<uint8_t>(0x20 | (3 << 2) | (458 >> 8));
};

// 4Ch is octave 4, note 12. The key-off still carries the old octave and F-number; the new ones
// arrive only after the instrument, as AEh in A2h and 32h in B2h.
TEST_F(RadNoteTest, NoteWritesKeyOffInstrumentThenKeyOn) {
    EXPECT_EQ(rad_play_note(2, 0x4C, Inst1, 0), RadNoBreak);
    EXPECT_EQ(take_writes(), concat({{{0xB2, static_cast<uint8_t>(sounding & ~0x20)}},
                                     instrument_writes(2, 0x0A),
                                     {{0xA2, 686 & 0xFF}, {0xB2, 0x20 | (4 << 2) | (686 >> 8)}}}));
    EXPECT_EQ(rad_get_pitch(2), 5 * 344);
}

// Instrument bit 4 travels in the note byte's bit 7.
TEST_F(RadNoteTest, InstrumentNumberBitFourComesFromTheNoteByte) {
    // Bit 7 of the note byte adds 16 to the 1 in the third byte's high nibble; the note itself is
    // octave 0, note 1.
    rad_play_note(2, 0x80 | 0x01, 0x10, 0);
    EXPECT_EQ(rad_channels[2].carrier_level, 0x0B);  // instrument 17
}

// The volume write shows that the effect runs after the instrument load: its top two bits come
// from the new level 0Ah, giving 2Bh (20 ^ 3Fh). The old level 40h would have given 6Bh.
TEST_F(RadNoteTest, KeyOffNoteWithInstrumentLoadsItAndStaysOffAndItsEffectApplies) {
    EXPECT_EQ(rad_play_note(2, 0x0F, Inst1 | 0xC, 20), RadNoBreak);
    EXPECT_EQ(take_writes(), concat({{{0xB2, static_cast<uint8_t>(sounding & ~0x20)}},
                                     instrument_writes(2, 0x0A),
                                     {{0x45, static_cast<uint8_t>((0x0A & 0xC0) | (20 ^ 0x3F))}}}));
    EXPECT_EQ(chip(0xB2) & 0x20, 0);
}

// With a note byte of 0 the instrument number is not acted on: no key-off, no load, and the
// earlier carrier level stays.
TEST_F(RadNoteTest, LoneInstrumentNumberChangesNothing) {
    EXPECT_EQ(rad_play_note(2, 0x00, Inst1, 0), RadNoBreak);
    EXPECT_TRUE(take_writes().empty());
    EXPECT_EQ(rad_channels[2].carrier_level, 0x40);
    EXPECT_EQ(chip(0xB2), sounding);
}

// Note values without an F-number: keyed off and the instrument loaded as for any note,
// then left keyed off. The entry's effect still applies.
TEST_F(RadNoteTest, NoteValuesWithoutAnFnumberLeaveTheChannelKeyedOff) {
    // 80h and 40h have a note nibble of 0, but the byte as a whole is not 0, so they count as
    // notes. With 80h the top bit also selects instrument 17 instead of 1.
    for (uint8_t note : {0x80, 0x40, 0x4D, 0x4E, 0x0D}) {
        // Each pass leaves the channel keyed off, so the sounding note has to be set up again.
        SetUp();
        EXPECT_EQ(rad_play_note(2, note, Inst1 | 0xA, 3), RadNoBreak) << int(note);
        EXPECT_EQ(take_writes(), concat({{{0xB2, static_cast<uint8_t>(sounding & ~0x20)}},
                                         instrument_writes(2, (note & 0x80) ? 0x0B : 0x0A)}))
            << int(note);
        EXPECT_EQ(rad_channels[2].volume_slide, 3);
        EXPECT_EQ(chip(0xB2) & 0x20, 0);
        // The pitch is still that of the old note, because a key-off leaves octave and F-number
        // alone.
        EXPECT_EQ(rad_get_pitch(2), pitch_of(3, 5));
    }
}

// Under effect 3 the note is a destination, not a new attack: the channel keeps sounding, and 4Ch
// only sets the target to 1720.
TEST_F(RadNoteTest, TonePortamentoWithANoteOnlySetsTheTarget) {
    EXPECT_EQ(rad_play_note(2, 0x4C, Inst1 | 0x3, 9), RadNoBreak);
    EXPECT_TRUE(take_writes().empty());
    EXPECT_EQ(rad_channels[2].porta_target, pitch_of(4, 12));
    EXPECT_EQ(rad_channels[2].porta_speed, 9);
    EXPECT_EQ(rad_channels[2].porta_active, 1);
    EXPECT_EQ(rad_channels[2].carrier_level, 0x40);  // instrument 1 not loaded

    // Parameter 0 keeps the speed; the note still retargets.
    rad_play_note(2, 0x21, 0x3, 0);
    EXPECT_EQ(rad_channels[2].porta_speed, 9);
    EXPECT_EQ(rad_channels[2].porta_target, pitch_of(2, 1));
}

TEST_F(RadNoteTest, TonePortamentoWithKeyOffOrNoFnumberNoteDoesNothing) {
    for (uint8_t note : {0x0F, 0x4D, 0x40}) {
        // Set again on each pass, so that every note value is checked against a known target and
        // an inactive slide.
        rad_channels[2].porta_target = 777;
        rad_channels[2].porta_active = 0;
        rad_play_note(2, note, Inst1 | 0x3, 9);
        EXPECT_TRUE(take_writes().empty()) << int(note);
        EXPECT_EQ(rad_channels[2].porta_target, 777);
        EXPECT_EQ(rad_channels[2].porta_active, 0);
        // The parameter 9 is not taken over either; the speed stays at its earlier value of 1.
        EXPECT_EQ(rad_channels[2].porta_speed, 1);
        EXPECT_EQ(chip(0xB2), sounding);
    }
}

// Without a note, effect 3 resumes toward the last target (at a new speed if given).
TEST_F(RadNoteTest, TonePortamentoWithoutANoteResumesTowardTheLastTarget) {
    // Parameter 0 means "keep the speed", so the first call leaves 4 in place and the second
    // replaces it with 30.
    rad_channels[2].porta_target = 1500;
    rad_channels[2].porta_speed = 4;
    rad_play_note(2, 0x00, 0x3, 0);
    EXPECT_EQ(rad_channels[2].porta_speed, 4);
    EXPECT_EQ(rad_channels[2].porta_active, 1);
    rad_play_note(2, 0x00, 0x3, 30);
    EXPECT_EQ(rad_channels[2].porta_speed, 30);
    EXPECT_TRUE(take_writes().empty());
}

// Effect 5 with a note plays it normally; portamento then runs from the new pitch.
TEST_F(RadNoteTest, TonePortamentoVolumeSlideNotePlaysAndResumesTheSlide) {
    // Unlike effect 3, effect 5 leaves this target alone when it carries a note. The note starts
    // at 1053, below the target of 1148, so one update moves the pitch up by the stored speed of
    // 7, to 1060.
    rad_channels[2].porta_target = pitch_of(3, 5);
    rad_channels[2].porta_speed = 7;
    rad_play_note(2, 0x31, 0x5, 53);
    EXPECT_EQ(chip(0xB2) & 0x20, 0x20);
    EXPECT_EQ(rad_get_pitch(2), pitch_of(3, 1));
    EXPECT_EQ(rad_channels[2].porta_active, 1);
    // The parameter of effect 5 is a volume slide, not a portamento speed: above 50 it counts as
    // 50 minus the parameter, so 53 gives -3.
    EXPECT_EQ(rad_channels[2].volume_slide, -3);
    rad_update_effects();
    EXPECT_EQ(rad_get_pitch(2), pitch_of(3, 1) + 7);
}

// One entry without a note, and the channel state and return value expected after it.
struct EffectCase {
    uint8_t effect;
    uint8_t parameter;
    int8_t pitch_slide;
    int8_t volume_slide;
    uint8_t porta_active;
    uint8_t reported;  // break target or RadNoBreak
};

// Covers the edges of each range. For effect Ah, 49 slides by 49, 50 does nothing and 51 slides by
// -1; for Dh, 63 is the last line reported as a break target. Effects that the player does not act
// on must leave the state at zero.
TEST_F(RadNoteTest, EffectTableSetsTheLineState) {
    const EffectCase cases[] = {
        {0x1, 5, 5, 0, 0, RadNoBreak},   {0x1, 200, -56, 0, 0, RadNoBreak},  // stored as a signed byte
        {0x2, 5, -5, 0, 0, RadNoBreak},  {0x3, 2, 0, 0, 1, RadNoBreak},     {0x5, 10, 0, 10, 1, RadNoBreak},
        {0xA, 0, 0, 0, 0, RadNoBreak},   {0xA, 49, 0, 49, 0, RadNoBreak},   {0xA, 50, 0, 0, 0, RadNoBreak},
        {0xA, 51, 0, -1, 0, RadNoBreak}, {0xA, 99, 0, -49, 0, RadNoBreak},  {0xD, 0, 0, 0, 0, 0},
        {0xD, 63, 0, 0, 0, 63},          {0xD, 64, 0, 0, 0, RadNoBreak},    {0x4, 9, 0, 0, 0, RadNoBreak},
        {0x6, 9, 0, 0, 0, RadNoBreak},   {0x7, 9, 0, 0, 0, RadNoBreak},     {0x8, 9, 0, 0, 0, RadNoBreak},
        {0x9, 9, 0, 0, 0, RadNoBreak},   {0xB, 9, 0, 0, 0, RadNoBreak},     {0xE, 9, 0, 0, 0, RadNoBreak},
    };
    for (const EffectCase& c : cases) {
        // Cleared before each case, so a value left by an earlier one, such as the pitch slide of
        // 5, cannot pass for this one's result.
        for (RadChannel& ch : rad_channels) {
            ch.pitch_slide = 0;
            ch.volume_slide = 0;
            ch.porta_active = 0;
        }
        EXPECT_EQ(rad_play_note(6, 0x00, c.effect, c.parameter), c.reported)
            << "effect " << int(c.effect) << " parameter " << int(c.parameter);
        EXPECT_EQ(rad_channels[6].pitch_slide, c.pitch_slide) << int(c.effect);
        EXPECT_EQ(rad_channels[6].volume_slide, c.volume_slide) << int(c.effect);
        EXPECT_EQ(rad_channels[6].porta_active, c.porta_active) << int(c.effect);
        EXPECT_TRUE(take_writes().empty()) << int(c.effect);
    }
}

// Volume 30 is written inverted in the low six bits (30 ^ 3Fh = 21h), while the top two bits are
// kept from the carrier level 40h, which makes 61h. The speed belongs to the whole player, not to
// the channel that carries the effect.
TEST_F(RadNoteTest, SetVolumeActsAtOnceAndSetSpeedChangesTheSpeed) {
    rad_play_note(2, 0x00, 0xC, 30);
    EXPECT_EQ(take_writes(), (std::vector<OplWrite>{{0x45, 0x40 | (30 ^ 0x3F)}}));
    rad_play_note(2, 0x00, 0xF, 9);
    EXPECT_EQ(rad_player.speed, 9);
}

}  // namespace
}  // namespace radtest
