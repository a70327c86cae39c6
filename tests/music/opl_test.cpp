// opl_write's port traffic and opl_reset's register range.
#include <gtest/gtest.h>

#include <vector>

#include "music/opl.h"
#include "pc/emu/opl2/opl2.h"
#include "tests/music/music_fixture.h"

namespace radtest {
namespace {

struct Access {
    uint16_t port;
    bool is_out;
    uint16_t value;  // only compared for writes
};

class OplWriteTest : public MusicTest {
protected:
    // Runs the action with a port hook installed. The hook refers to the local trace, so it is
    // removed before returning; a later port access would otherwise write to a dead vector.
    std::vector<Access> record(void (*action)()) {
        std::vector<Access> trace;
        machine.on_port = [&trace](const emu::PortAccess& a) {
            // Values read are stored as 0, so a trace compares equal whatever status the card
            // returned.
            trace.push_back({a.port, a.is_out, a.is_out ? a.value : uint16_t(0)});
        };
        action();
        machine.on_port = nullptr;
        return trace;
    }
};

// Index, 6 status reads, data, 25 status reads: the delays are reads of 388h, never of
// the data port.
TEST_F(OplWriteTest, WriteIsIndexSixStatusReadsDataAndTwentyFiveStatusReads) {
    std::vector<Access> trace = record([] { opl_write(0xB3, 0x2D); });
    std::vector<Access> expected;
    expected.push_back({0x388, true, 0xB3});
    for (int i = 0; i < 6; ++i) expected.push_back({0x388, false, 0});
    expected.push_back({0x389, true, 0x2D});
    for (int i = 0; i < 25; ++i) expected.push_back({0x388, false, 0});
    // 1 + 6 + 1 + 25 = 33 accesses. A mismatch ends the test here, before the loop could index
    // past the shorter list.
    ASSERT_EQ(trace.size(), expected.size());
    for (size_t i = 0; i < trace.size(); ++i) {
        EXPECT_EQ(trace[i].port, expected[i].port) << "access " << i;
        EXPECT_EQ(trace[i].is_out, expected[i].is_out) << "access " << i;
        EXPECT_EQ(trace[i].value, expected[i].value) << "access " << i;
    }
    EXPECT_EQ(chip(0xB3), 0x2D);
}

TEST_F(OplWriteTest, ResetWritesZeroToEveryRegisterFrom20hToF5hInOrder) {
    opl_write(0x01, 0x20);  // below the range: must survive
    opl_write(0xF6, 0x77);  // above it: must survive
    // Fills the range with a nonzero value, so the zeros read back at the end can only come from
    // the reset.
    for (unsigned r = 0x20; r <= 0xF5; ++r) opl_write(static_cast<uint8_t>(r), 0x5A);
    // Drops the setup's own writes, leaving only those of opl_reset to be counted.
    take_writes();

    opl_reset();
    std::vector<OplWrite> got = take_writes();
    // F5h - 20h + 1 = 245 - 32 + 1 = 214 registers.
    ASSERT_EQ(got.size(), 214u);
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i], (OplWrite{static_cast<uint8_t>(0x20 + i), 0x00}));
    }
    EXPECT_EQ(chip(0x01), 0x20);
    EXPECT_EQ(chip(0xF6), 0x77);
    EXPECT_EQ(chip(0xF5), 0x00);
    EXPECT_EQ(chip(0xB0), 0x00);
}

}  // namespace
}  // namespace radtest
