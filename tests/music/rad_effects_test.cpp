// rad_update_effects: pitch slides, volume slides and tone portamento, tick by tick.
#include <gtest/gtest.h>

#include <vector>

#include "music/rad.h"
#include "tests/music/music_fixture.h"

namespace radtest {
namespace {

class RadEffectsTest : public MusicTest {
protected:
    // Keys the channel on at a linear pitch, as a note would leave it.
    void sound_at(uint8_t channel, uint16_t pitch) {
        // The key-on bit has to be in the stored copy first, because rad_set_pitch carries it over
        // from there. The setup's writes are dropped afterwards.
        rad_channels[channel].key_block = 0x20;
        rad_set_pitch(channel, pitch);
        take_writes();
    }
    // Runs whole effect ticks, so slides set on other channels advance too; only the given
    // channel's pitch is collected.
    std::vector<uint16_t> pitches_over(uint8_t channel, int ticks) {
        std::vector<uint16_t> seen;
        for (int i = 0; i < ticks; ++i) {
            rad_update_effects();
            seen.push_back(rad_get_pitch(channel));
        }
        return seen;
    }
    // Undoes the attenuation form: a level of D7h masks to 17h, and 17h ^ 3Fh = 28h, volume 40.
    uint8_t volume(uint8_t channel) {
        return static_cast<uint8_t>((rad_channels[channel].carrier_level & 0x3F) ^ 0x3F);
    }
};

struct PortaCase {
    uint16_t from;
    uint16_t to;
    uint8_t speed;
    std::vector<uint16_t> steps;  // pitch after each tick; it stops after the last
};

TEST_F(RadEffectsTest, TonePortamentoStepsTowardTheTargetAndStopsOnIt) {
    const PortaCase cases[] = {
        {1000, 1025, 10, {1010, 1020, 1025}},
        {1025, 1000, 10, {1015, 1005, 1000}},
        {1000, 1020, 10, {1010, 1020}},  // landing exactly on it
        {500, 501, 40, {501}},
        {50, 21, 60, {21}},  // a step past pitch 0 still lands on the target
        {130, 21, 127, {21}},
        {2000, 100, 127, {1873, 1746, 1619, 1492, 1365, 1238, 1111, 984, 857, 730, 603, 476, 349, 222, 100}},
    };
    // The last step is cut short when it would pass the target. From 50 at speed 60 the plain
    // result is -10, which would wrap to a large number in 16 unsigned bits. From 2000 at 127,
    // fourteen steps reach 222, and the fifteenth would give 95, so it lands on 100.
    for (const PortaCase& c : cases) {
        sound_at(6, c.from);
        rad_channels[6].porta_target = c.to;
        rad_channels[6].porta_speed = c.speed;
        rad_channels[6].porta_active = 1;
        std::vector<uint16_t> seen;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            rad_update_effects();
            seen.push_back(rad_get_pitch(6));
        }
        EXPECT_EQ(seen, c.steps) << c.from << " to " << c.to;
        EXPECT_EQ(rad_channels[6].porta_active, 0);
        take_writes();
        // One more tick must write nothing at all: rewriting the same pitch would also count as
        // still moving.
        rad_update_effects();
        EXPECT_TRUE(take_writes().empty()) << "still moving after arriving at " << c.to;
        EXPECT_EQ(chip(0xB6) & 0x20, 0x20);
    }
}

TEST_F(RadEffectsTest, PortamentoStartingOnTheTargetWritesItOnceAndStops) {
    sound_at(2, 1400);
    rad_channels[2].porta_target = 1400;
    rad_channels[2].porta_active = 1;
    rad_update_effects();
    // 1400 = 4 x 344 + 24, and 24 + 342 = 366 = 16Eh, so B2h gets 20h + 10h + 01h = 31h and A2h
    // gets 6Eh.
    EXPECT_EQ(take_writes(), (std::vector<OplWrite>{{0xB2, 0x20 | (4 << 2) | (366 >> 8)}, {0xA2, 366 & 0xFF}}));
    EXPECT_EQ(rad_channels[2].porta_active, 0);
    rad_update_effects();
    EXPECT_TRUE(take_writes().empty());
}

TEST_F(RadEffectsTest, PitchSlideAddsItsSignedStepEveryTickAcrossBlocks) {
    // 343 is the last pitch of block 0, so the second step, to 346, crosses into block 1. The
    // later step of -128, the lowest an int8_t holds, goes back: 349 - 128 = 221.
    sound_at(0, 340);
    rad_channels[0].pitch_slide = 3;
    EXPECT_EQ(pitches_over(0, 3), (std::vector<uint16_t>{343, 346, 349}));
    EXPECT_EQ((rad_channels[0].key_block >> 2) & 7, 1);  // crossed into block 1
    rad_channels[0].pitch_slide = -128;
    EXPECT_EQ(pitches_over(0, 1), (std::vector<uint16_t>{221}));
    EXPECT_EQ(chip(0xB0) & 0x20, 0x20);
}

// Outside 0..2751 the block's three bits would overflow; a slide stops at the ends.
TEST_F(RadEffectsTest, PitchSlideStopsAtTheEndsOfTheRange) {
    // 2745 + 4 = 2749, and the next step would give 2753, so it is held at 2751. At the lower end
    // 5 - 4 = 1, and the next step would go below zero, so it is held at 0.
    sound_at(1, 2745);
    rad_channels[1].pitch_slide = 4;
    EXPECT_EQ(pitches_over(1, 3), (std::vector<uint16_t>{2749, 2751, 2751}));
    EXPECT_EQ(chip(0xB1), 0x20 | (7 << 2) | (685 >> 8));
    sound_at(1, 5);
    rad_channels[1].pitch_slide = -4;
    EXPECT_EQ(pitches_over(1, 3), (std::vector<uint16_t>{1, 0, 0}));
    EXPECT_EQ(chip(0xB1), 0x20 | (342 >> 8));
    EXPECT_EQ(chip(0xA1), 342 & 0xFF);
}

// A keyed-off channel that slides stays keyed off.
TEST_F(RadEffectsTest, PitchSlideKeepsAKeyedOffChannelOff) {
    sound_at(4, 1000);
    // Clears the bit in the stored copy only; the chip still has it from sound_at until the first
    // slide step rewrites B4h.
    rad_channels[4].key_block &= static_cast<uint8_t>(~0x20);
    rad_channels[4].pitch_slide = 50;
    // Called for its ticks alone. From 1000, 35 steps of 50 reach 2750 and the 36th is held at
    // 2751, so the last four push against the end, where an overflowing block would set the key-on
    // bit.
    pitches_over(4, 40);
    EXPECT_EQ(chip(0xB4) & 0x20, 0);
    EXPECT_EQ(rad_get_pitch(4), RadPitchMax);
}

struct VolumeSlideCase {
    uint8_t start;
    int8_t slide;  // stored form: positive quieter, negative louder
    std::vector<uint8_t> volumes;
};

TEST_F(RadEffectsTest, VolumeSlideClampsAtSilenceAndAtFull) {
    const VolumeSlideCase cases[] = {
        {3, 5, {0, 0}}, {60, -5, {63, 63}}, {20, 5, {15, 10, 5, 0}}, {0, -49, {49, 63}}, {63, 49, {14, 0}},
    };
    // The slide is added to the attenuation, which must stay within its six bits. Volume 3 is
    // stored as 40h + 3Ch = 7Ch; adding 5 unclamped would give 81h and change the key scale bits.
    for (const VolumeSlideCase& c : cases) {
        rad_channels[8].carrier_level = 0x40;  // key scale bits stay
        rad_set_volume(8, c.start);
        rad_channels[8].volume_slide = c.slide;
        std::vector<uint8_t> seen;
        for (size_t i = 0; i < c.volumes.size(); ++i) {
            rad_update_effects();
            seen.push_back(volume(8));
        }
        EXPECT_EQ(seen, c.volumes) << "from " << int(c.start) << " by " << int(c.slide);
        EXPECT_EQ(rad_channels[8].carrier_level & 0xC0, 0x40);
    }
}

// One channel's pass: pitch slide, then volume slide, then portamento.
TEST_F(RadEffectsTest, EachChannelSlidesPitchThenVolumeThenPortamento) {
    sound_at(3, 1000);
    // Set directly, so no write is recorded: 10h is volume 63 - 16 = 47, and the slide makes it
    // 11h, volume 46.
    rad_channels[3].carrier_level = 0x10;
    rad_channels[3].pitch_slide = 1;
    rad_channels[3].volume_slide = 1;
    rad_channels[3].porta_target = 1010;
    rad_channels[3].porta_speed = 2;
    rad_channels[3].porta_active = 1;
    // Set up after channel 3, yet its writes are expected first, since the channels are handled in
    // ascending order.
    sound_at(0, 500);
    rad_channels[0].pitch_slide = 1;
    rad_update_effects();
    // Channel 3 writes its pitch twice in one tick: the slide gives 1001, and portamento goes on
    // from there to 1003. In the opposite order the first pair would show 1002.
    EXPECT_EQ(take_writes(), (std::vector<OplWrite>{
                                 {0xB0, 0x25},
                                 {0xA0, 0xF3},  // channel 0: 501
                                 {0xB3, 0x2A},
                                 {0xA3, 0x8F},  // channel 3: 1001
                                 {0x4B, 0x11},  // volume 47 -> 46
                                 {0xB3, 0x2A},
                                 {0xA3, 0x91},  // portamento: 1003
                             }));
}

}  // namespace
}  // namespace radtest
