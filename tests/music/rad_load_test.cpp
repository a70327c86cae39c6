// rad_load: the chip set-up, the signature and version check, and the player's tables.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "music/rad.h"
#include "tests/music/music_fixture.h"
#include "tests/music/rad_module_builder.h"

namespace radtest {
namespace {

class RadLoadTest : public MusicTest {
protected:
    // rad_load keeping its writes.
    bool load_recording(std::vector<uint8_t> bytes) {
        module = std::move(bytes);
        take_writes();
        return rad_load(module.data());
    }
};

// The reset of 20h..F5h, then the three set-up writes, whatever the module is.
std::vector<OplWrite> setup_writes() {
    std::vector<OplWrite> w;
    for (unsigned r = 0x20; r <= 0xF5; ++r) w.push_back({static_cast<uint8_t>(r), 0x00});
    w.push_back({0x01, 0x20});
    w.push_back({0x08, 0x00});
    w.push_back({0xBD, 0x00});
    return w;
}

struct SignatureCase {
    const char* name;
    const char* first16;
    uint8_t version;
    bool accepted;
};

class RadLoadSignature : public RadLoadTest, public ::testing::WithParamInterface<SignatureCase> {};

TEST_P(RadLoadSignature, ChecksBytesZeroToThreeAndTheVersionOnly) {
    const SignatureCase& c = GetParam();
    rad_player.instrument_table[5] = 0x1234;  // must survive a refusal untouched
    bool accepted = load_recording(
        ModuleBuilder().signature(c.first16).version(c.version).instrument(1, test_instrument()).build());
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(take_writes(), setup_writes());
    if (c.accepted) {
        EXPECT_EQ(rad_player.module, module.data());
    } else {
        EXPECT_EQ(rad_player.module, nullptr);
        EXPECT_FALSE(rad_has_module());
        EXPECT_EQ(rad_player.instrument_table[1], 0);
        EXPECT_EQ(rad_player.speed, 0);
        EXPECT_EQ(rad_player.order_length, 0);
    }
    EXPECT_EQ(rad_player.instrument_table[5], 0x1234);
}

INSTANTIATE_TEST_SUITE_P(Headers, RadLoadSignature,
                         ::testing::Values(SignatureCase{"Plain", "RAD by LUNAGROVE", 0x10, true},
                                           SignatureCase{"AnyTextAfterFour", "RAD \x01\xFFxyz", 0x10, true},
                                           SignatureCase{"LowerCase", "rad by test", 0x10, false},
                                           SignatureCase{"NoBlank", "RADX", 0x10, false},
                                           SignatureCase{"Version11h", "RAD by test", 0x11, false},
                                           SignatureCase{"Version0Fh", "RAD by test", 0x0F, false},
                                           SignatureCase{"Version00h", "RAD by test", 0x00, false}),
                         [](const ::testing::TestParamInfo<SignatureCase>& info) { return info.param.name; });

TEST_F(RadLoadTest, WithoutDescriptionTheInstrumentListStartsAtOffset18) {
    ASSERT_TRUE(load(ModuleBuilder()
                         .speed(6)
                         .instrument(3, test_instrument())
                         .instrument(31, test_instrument())
                         .orders({2, 0})
                         .pattern(2, Pattern{{Line{5, {note(0, 4, 1)}}}})
                         .build()));
    EXPECT_EQ(rad_player.speed, 6);
    EXPECT_EQ(rad_player.instrument_table[3], 19);
    EXPECT_EQ(rad_player.instrument_table[31], 19 + 12);
    // 18 + two records + terminator = 43: L there, the orders after it, then the table.
    EXPECT_EQ(rad_player.order_length, 2);
    EXPECT_EQ(rad_player.order_list, 44);
    EXPECT_EQ(rad_player.pattern_table, 46);
    // The first order entry names pattern 2, laid out right after the table.
    EXPECT_EQ(rad_player.pattern_cursor, 46 + 64);
    EXPECT_EQ(module[rad_player.pattern_cursor], 0x80 | 5);
    EXPECT_EQ(rad_player.order_position, 0);
    EXPECT_EQ(rad_player.tick_countdown, 0);
    EXPECT_EQ(rad_player.current_line, 0);
    for (int n : {0, 1, 2, 4, 30}) EXPECT_EQ(rad_player.instrument_table[n], 0) << n;
}

// Flags 84h: speed 4 and a description, skipped up to and including its first 00h.
TEST_F(RadLoadTest, DescriptionIsSkippedUpToItsTerminator) {
    std::vector<uint8_t> bytes =
        ModuleBuilder().flags(0x84).description("RAD text\x01\x02\xFF").instrument(7, test_instrument()).build();
    ASSERT_TRUE(load(bytes));
    EXPECT_EQ(rad_player.speed, 4);
    size_t description_end = 18 + std::strlen("RAD text\x01\x02\xFF") + 1;
    EXPECT_EQ(rad_player.instrument_table[7], description_end + 1);
    EXPECT_EQ(module[rad_player.instrument_table[7] - 1], 7);
}

// Bit 6 (slow timer) and bit 5 play no part; only bits 4-0 make the speed.
TEST_F(RadLoadTest, FlagBitsSixAndFiveAreIgnored) {
    ASSERT_TRUE(load(ModuleBuilder().flags(0x7F).instrument(2, test_instrument()).build()));
    EXPECT_EQ(rad_player.speed, 0x1F);
    EXPECT_EQ(rad_player.instrument_table[2], 19);
}

TEST_F(RadLoadTest, EmptyInstrumentListLeavesEveryEntryZeroAndNotesKeepTheChannel) {
    ASSERT_TRUE(load(ModuleBuilder().pattern(0, Pattern{{Line{0, {note(2, 3, 4, 9)}}}}).build()));
    for (uint16_t entry : rad_player.instrument_table) EXPECT_EQ(entry, 0);
    EXPECT_EQ(rad_player.order_list, 20);
    std::vector<OplWrite> got = tick();
    // Key-off, then the note: no operator register is touched.
    EXPECT_EQ(got, (std::vector<OplWrite>{{0xB2, 0x00}, {0xA2, 432 & 0xFF}, {0xB2, 0x20 | (3 << 2) | (432 >> 8)}}));
}

// A later load keeps the entries that its module does not name.
TEST_F(RadLoadTest, InstrumentsNotNamedKeepTheirEarlierEntry) {
    rad_player.instrument_table[9] = 0x0BAD;
    ASSERT_TRUE(load(ModuleBuilder().instrument(1, test_instrument()).build()));
    EXPECT_EQ(rad_player.instrument_table[9], 0x0BAD);
    EXPECT_EQ(rad_player.instrument_table[1], 19);
}

// Numbers above 31 have no table entry: such a record is stepped over whole, and the
// player state behind the table stays as it was.
TEST_F(RadLoadTest, InstrumentNumberAbove31IsSteppedOver) {
    ASSERT_TRUE(load(ModuleBuilder()
                         .speed(5)
                         .instrument(32, test_instrument())
                         .instrument(0xFF, test_instrument())
                         .instrument(4, test_instrument())
                         .build()));
    EXPECT_EQ(rad_player.instrument_table[4], 19 + 2 * 12);
    EXPECT_EQ(rad_player.instrument_table[0], 0);
    EXPECT_EQ(rad_player.instrument_table[31], 0);
    EXPECT_EQ(rad_player.module, module.data());
    EXPECT_EQ(rad_player.speed, 5);
    EXPECT_EQ(rad_player.order_list, 19 + 3 * 12 + 1);
}

// Loading does not touch the channels' state.
TEST_F(RadLoadTest, ChannelStateCarriesOver) {
    rad_channels[4].porta_speed = 9;
    rad_channels[4].key_block = 0x31;
    ASSERT_TRUE(load(ModuleBuilder().build()));
    EXPECT_EQ(rad_channels[4].porta_speed, 9);
    EXPECT_EQ(rad_channels[4].key_block, 0x31);
}

}  // namespace
}  // namespace radtest
