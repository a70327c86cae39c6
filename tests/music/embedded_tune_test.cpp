// The tune the intro carries, played through the player tick by tick.
#include <gtest/gtest.h>

#include <vector>

#include "assets/assets.h"
#include "music/rad.h"
#include "tests/music/music_fixture.h"

namespace radtest {
namespace {

class EmbeddedTuneTest : public MusicTest {
protected:
    void SetUp() override { ASSERT_TRUE(rad_load(RadModule)); }

    uint8_t order_entry(uint16_t position) const { return RadModule[rad_player.order_list + position]; }
    // The positions that hold patterns, in playing order, from the module's order list:
    // one step on, wrapping at its end, following jump markers.
    std::vector<uint16_t> expected_positions(size_t count) const {
        std::vector<uint16_t> positions = {0};
        while (positions.size() < count) {
            uint16_t p = static_cast<uint16_t>(positions.back() + 1);
            if (p >= rad_player.order_length) p = 0;
            while (order_entry(p) & 0x80) p = order_entry(p) & 0x7F;
            positions.push_back(p);
        }
        return positions;
    }
};

TEST_F(EmbeddedTuneTest, IsAcceptedWithItsOwnSpeedAndAPatternToStartOn) {
    EXPECT_EQ(rad_player.speed, RadModule[17] & 0x1F);
    EXPECT_EQ(order_entry(0) & 0x80, 0);
    EXPECT_NE(rad_player.pattern_cursor, 0);
}

// Two full passes of the order list, the loop through any jump marker included: the
// tune never breaks out of its order, and every pitch stays in the usable range.
TEST_F(EmbeddedTuneTest, PlaysItsOrderListAndLoopsWithPitchesInRange) {
    uint16_t length = rad_player.order_length;
    size_t count = 2u * length + 2;
    int ticks_per_line = rad_player.speed == 0 ? 256 : rad_player.speed;
    std::vector<uint16_t> positions = {0};
    std::vector<int> notes(9, 0);
    for (size_t t = 0; t < (count - 1) * 64 * ticks_per_line; ++t) {
        uint16_t before = rad_player.order_position;
        bool line_start = rad_player.tick_countdown == 0;
        rad_tick();
        if (line_start && rad_player.current_line == 0) {
            positions.push_back(rad_player.order_position);
        } else {
            ASSERT_EQ(rad_player.order_position, before) << "left its pattern on tick " << t;
        }
        for (uint8_t ch = 0; ch < 9; ++ch) {
            if (rad_channels[ch].key_block == 0) continue;  // never keyed on yet
            ++notes[ch];
            ASSERT_LE(rad_get_pitch(ch), RadPitchMax) << "channel " << int(ch);
        }
    }
    EXPECT_EQ(positions, expected_positions(count));
    int sounding = 0;
    for (int n : notes) sounding += n != 0;
    EXPECT_GT(sounding, 0);
}

}  // namespace
}  // namespace radtest
