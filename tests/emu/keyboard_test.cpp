// INT 16h and the BIOS keyboard buffer: peeking, removing, the capacity of the ring,
// keys at virtual times, and a key wait that lets the clock run on.
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

class KeyboardTest : public EmuTest {};

// A BIOS key word holds the scan code in its high byte and the ASCII code in its low byte: 1Ch and
// 0Dh for Enter, 39h and 20h for the space bar.
constexpr uint16_t kEnter = 0x1C0D;
constexpr uint16_t kSpace = 0x3920;

TEST_F(KeyboardTest, Function01hLeavesTheKeyAnd00hRemovesIt) {
    EXPECT_FALSE(pc::bios_key_available());
    machine.press_key(kEnter);
    EXPECT_TRUE(pc::bios_key_available());
    // Asked twice on purpose: a peek that removed the key would fail here.
    EXPECT_TRUE(pc::bios_key_available());
    EXPECT_EQ(pc::bios_key_wait(), kEnter);
    EXPECT_FALSE(pc::bios_key_available());
}

TEST_F(KeyboardTest, TheSixteenSlotBufferHoldsFifteenKeysAndDropsTheRest) {
    // One slot stays empty so that a full ring differs from an empty one. Of the 17 keys, 1E00h to
    // 1E0Eh fit and the last two, 1E0Fh and 1E10h, are dropped.
    for (uint16_t i = 0; i < 17; ++i) {
        machine.press_key(static_cast<uint16_t>(0x1E00 + i));
    }
    for (uint16_t i = 0; i < 15; ++i) {
        ASSERT_TRUE(pc::bios_key_available());
        EXPECT_EQ(pc::bios_key_wait(), 0x1E00 + i);
    }
    EXPECT_FALSE(pc::bios_key_available());
    // Room again, and the ring wraps past its end.
    for (uint16_t i = 0; i < 20; ++i) {
        // Twenty passes through sixteen slots take both pointers past the end at least once.
        machine.press_key(kSpace);
        EXPECT_EQ(pc::bios_key_wait(), kSpace);
    }
}

TEST_F(KeyboardTest, TheBufferLivesInTheBiosDataArea) {
    machine.press_key(kEnter);
    pc::bios_key_available();
    uint16_t head = pc::peek16(0x40, 0x1A);
    uint16_t tail = pc::peek16(0x40, 0x1C);
    // Both pointers are offsets in segment 40h. The ring starts at 1Eh and a key takes two bytes,
    // so one key puts the tail at 20h.
    EXPECT_EQ(head, 0x1E);
    EXPECT_EQ(tail, 0x20);
    EXPECT_EQ(pc::peek16(0x40, head), kEnter);
}

TEST_F(KeyboardTest, AScheduledKeyArrivesAtItsVirtualTime) {
    machine.schedule_key(500'000'000, kSpace);
    while (machine.now() < 499'000'000) {
        ASSERT_FALSE(pc::bios_key_available());
        machine.run_for(10'000'000);
    }
    // The loop ends at 499 ms or later, so 2 ms more passes the key's time of 500 ms.
    machine.run_for(2'000'000);
    EXPECT_TRUE(pc::bios_key_available());
}

TEST_F(KeyboardTest, AKeyWaitJumpsToTheKeyAndKeepsSamplingFrames) {
    machine.schedule_key(2'000'000'000, kEnter);
    EXPECT_EQ(pc::bios_key_wait(), kEnter);
    EXPECT_GE(machine.now(), 2'000'000'000u);
    EXPECT_LT(machine.now(), 2'000'100'000u);
    // Two seconds of refreshes were shown meanwhile.
    EXPECT_NEAR(static_cast<double>(frames.size()), 2 * 70.086, 1.0);
}

emu::Config limited_config() {
    emu::Config config = quiet_config();
    config.time_limit = 300'000'000;
    return config;
}

void wait_for_a_key() {
    pc::bios_key_wait();
    // Reached only if the wait returns, which neither test expects.
    pc::dos_exit(1);
}

TEST(KeyboardLimit, AKeyWaitWithNoKeyEndsAtTheTimeLimit) {
    emu::Machine m(limited_config());
    EXPECT_EQ(m.run(wait_for_a_key), std::nullopt);
    EXPECT_EQ(m.now(), 300'000'000u);
}

TEST(KeyboardLimit, AStopRequestEndsTheRun) {
    emu::Machine m(quiet_config());
    m.request_stop();
    EXPECT_EQ(m.run(wait_for_a_key), std::nullopt);
}

}  // namespace
}  // namespace emutest
