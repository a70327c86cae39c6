// A channel's pitch, volume and instrument, against the registers they write.
#include <gtest/gtest.h>

#include <vector>

#include "music/rad.h"
#include "tests/music/music_fixture.h"
#include "tests/music/rad_module_builder.h"

namespace radtest {
namespace {

class RadChannelTest : public MusicTest {
protected:
    // Changes only the player's copies of the B0h and A0h registers, not the chip, so a pitch read
    // afterwards shows that it was computed from the copies.
    void set_shadow(uint8_t channel, uint8_t key_block, uint8_t fnum_low) {
        rad_channels[channel].key_block = key_block;
        rad_channels[channel].fnum_low = fnum_low;
    }
};

// One pitch in both forms. Each block spans 344 pitches, F-numbers 342 to 685: block 4 with 577 is
// 4 x 344 + 577 - 342 = 1611.
struct PitchCase {
    uint8_t block;
    uint16_t fnum;
    uint16_t pitch;
};

// Linear pitch = block x 344 + F-number - 342, so the blocks join without a gap.
TEST_F(RadChannelTest, GetPitchReadsBlockAndFnumberFromTheShadows) {
    const PitchCase cases[] = {
        {4, 577, 1611}, {0, 342, 0},   {7, 685, 2751},
        {0, 685, 343},  {1, 342, 344}, {2, 686, 3 * 344},  // note 12: one octave up, at F-number 342
    };
    for (const PitchCase& c : cases) {
        // Bit 5 is key-on, bits 2 to 4 the block, bits 0 and 1 the top of the F-number. Block 4
        // with 577 (241h) gives 20h + 10h + 02h = 32h, and 41h for the low byte.
        set_shadow(3, static_cast<uint8_t>(0x20 | (c.block << 2) | (c.fnum >> 8)), static_cast<uint8_t>(c.fnum & 0xFF));
        EXPECT_EQ(rad_get_pitch(3), c.pitch) << "block " << int(c.block) << " fnum " << c.fnum;
    }
}

TEST_F(RadChannelTest, SetPitchWritesB0ThenA0AndKeepsTheKeyOnBit) {
    // Setting a pitch picks the one form whose F-number lies in 342 to 685: 1032 becomes block 3
    // with 342, not block 2 with 686, though reading accepts both.
    const PitchCase cases[] = {
        {4, 577, 1611}, {0, 342, 0}, {7, 685, 2751}, {3, 342, 3 * 344}, {2, 685, 3 * 344 - 1},
    };
    for (bool keyed : {true, false}) {
        for (const PitchCase& c : cases) {
            set_shadow(5, keyed ? 0x20 : 0x00, 0);
            take_writes();
            rad_set_pitch(5, c.pitch);
            uint8_t key_block = static_cast<uint8_t>((keyed ? 0x20 : 0) | (c.block << 2) | (c.fnum >> 8));
            uint8_t fnum_low = static_cast<uint8_t>(c.fnum & 0xFF);
            EXPECT_EQ(take_writes(), (std::vector<OplWrite>{{0xB5, key_block}, {0xA5, fnum_low}}))
                << "pitch " << c.pitch;
            EXPECT_EQ(rad_channels[5].key_block, key_block);
            EXPECT_EQ(rad_channels[5].fnum_low, fnum_low);
        }
    }
}

TEST_F(RadChannelTest, Pitch1611IsBlock4Fnumber577) {
    set_shadow(0, 0x20, 0);
    // 1611 = 4 x 344 + 235, and 235 + 342 = 577 = 241h: 41h goes to A0h, and the upper 2 to the
    // low bits of B0h.
    rad_set_pitch(0, 1611);
    EXPECT_EQ(chip(0xA0), 0x41);
    EXPECT_EQ(chip(0xB0) & 0x03, 2);
    EXPECT_EQ((chip(0xB0) >> 2) & 0x07, 4);
    EXPECT_EQ(rad_get_pitch(0), 1611);
}

// Beyond the usable range the block would spill into the key-on bit; the pitch is held
// at the top instead, and a keyed-off channel stays off.
TEST_F(RadChannelTest, SetPitchAboveTheRangeIsHeldAtTheTop) {
    // 2752 is the first pitch past the top: 2752 / 344 = 8, and 8 shifted left by 2 is 20h,
    // exactly the key-on bit.
    for (uint16_t pitch : {2752, 2752 + 344, 4000, 65535}) {
        set_shadow(1, 0x00, 0);
        rad_set_pitch(1, pitch);
        EXPECT_EQ(rad_channels[1].key_block, (7 << 2) | (685 >> 8)) << pitch;
        EXPECT_EQ(rad_channels[1].fnum_low, 685 & 0xFF) << pitch;
        EXPECT_EQ(chip(0xB1) & 0x20, 0) << pitch;
    }
}

// The level register holds attenuation, so the low six bits become 63 minus the volume, while the
// top two stay: 80h at volume 0 gives 80h + 3Fh = BFh.
struct VolumeCase {
    uint8_t carrier_level;  // before
    uint8_t volume;
    uint8_t written;
};

TEST_F(RadChannelTest, SetVolumeWritesTheCarrierLevelKeepingKeyScaleBits) {
    const VolumeCase cases[] = {
        {0xC0, 40, 0xD7},  // 63 - 40 = 23 = 17h under key scale level 3
        {0x3F, 70, 0x00},  // above 63 counts as 63: total level 0
        {0x00, 64, 0x00}, {0x12, 63, 0x00}, {0x80, 0, 0xBF}, {0x7F, 1, 0x7E},
    };
    for (const VolumeCase& c : cases) {
        rad_channels[7].carrier_level = c.carrier_level;
        take_writes();
        rad_set_volume(7, c.volume);
        // Channel 7's carrier 40h register: 31h + 3 + 20h.
        EXPECT_EQ(take_writes(), (std::vector<OplWrite>{{0x54, c.written}})) << "volume " << int(c.volume);
        EXPECT_EQ(rad_channels[7].carrier_level, c.written);
    }
}

TEST_F(RadChannelTest, InstrumentC0hThenVolume40WritesD7h) {
    ASSERT_TRUE(load(ModuleBuilder().instrument(1, test_instrument(0xC0)).build()));
    // Loading stores C0h as the channel's carrier level, and the volume call takes its key scale
    // bits from there. The register is 20h + 3 + 20h = 43h.
    rad_load_instrument(0, 1);
    take_writes();
    rad_set_volume(0, 40);
    EXPECT_EQ(take_writes(), (std::vector<OplWrite>{{0x43, 0xD7}}));
}

// Modulator before carrier in each group; the connection byte last.
TEST_F(RadChannelTest, LoadInstrumentWritesElevenRegistersInOrder) {
    ASSERT_TRUE(load(ModuleBuilder().instrument(17, test_instrument(0x8A)).build()));
    struct Case {
        uint8_t channel;
        uint8_t m;
    };
    // One channel from each group of three. The modulator register is 20h + channel % 3 + 8 x
    // (channel / 3), so channel 4 has 20h + 1 + 8 = 29h.
    for (Case c : {Case{0, 0x20}, Case{4, 0x29}, Case{8, 0x32}}) {
        take_writes();
        rad_load_instrument(c.channel, 17);
        EXPECT_EQ(take_writes(), test_instrument_writes(c.channel, c.m, 0x8A)) << "channel " << int(c.channel);
        EXPECT_EQ(rad_channels[c.channel].carrier_level, 0x8A);
    }
}

TEST_F(RadChannelTest, UndefinedInstrumentWritesNothingAndKeepsTheLevel) {
    ASSERT_TRUE(load(ModuleBuilder().instrument(1, test_instrument()).build()));
    // A recognisable level, so a load that went ahead by mistake would show in the stored copy as
    // well as in the writes.
    rad_channels[2].carrier_level = 0x2B;
    for (uint8_t instrument : {2, 14, 31, 32, 255}) {
        rad_load_instrument(2, instrument);
        EXPECT_TRUE(take_writes().empty()) << int(instrument);
        EXPECT_EQ(rad_channels[2].carrier_level, 0x2B);
    }
}

}  // namespace
}  // namespace radtest
