// The random source: the step modulo 65537, the scaling to a range, and the reseed
// from the BIOS tick counter when the state reaches 0.
#include <gtest/gtest.h>

#include <cstdint>

#include "pc/emu/machine.h"
#include "vga/random.h"

namespace {

struct WorkedValue {
    uint16_t state;
    uint16_t below_320;
    uint16_t below_9;
};

// From state 1, six steps; each row's two results come from that row's state.
constexpr WorkedValue WorkedValues[] = {
    {149, 0, 0}, {11249, 54, 1}, {57305, 279, 7}, {38044, 185, 5}, {35283, 172, 4}, {24819, 121, 3},
};

TEST(RandomBelow, FollowsTheWorkedValuesFromStateOne) {
    uint16_t before = 1;
    for (const WorkedValue& w : WorkedValues) {
        random_state = before;
        EXPECT_EQ(random_below(320), w.below_320) << "from state " << before;
        EXPECT_EQ(random_state, w.state);
        random_state = before;
        EXPECT_EQ(random_below(9), w.below_9) << "from state " << before;
        EXPECT_EQ(random_state, w.state);
        before = w.state;
    }
}

// The fast reduction must agree with (75 x state + 74) mod 65537 for every state, and
// random_below(65535) is then the new state minus 1 (0 for a new state of 0).
TEST(RandomBelow, StepsByTheCongruenceForEveryState) {
    for (uint32_t state = 1; state < 65536; ++state) {
        const uint32_t expected = (75u * state + 74u) % 65537u;
        ASSERT_LT(expected, 65536u);
        random_state = static_cast<uint16_t>(state);
        const uint16_t result = random_below(65535);
        ASSERT_EQ(random_state, expected) << "from state " << state;
        ASSERT_EQ(result, expected == 0 ? 0 : expected - 1) << "from state " << state;
    }
}

TEST(RandomBelow, RangeOneAlwaysGivesZeroButStillSteps) {
    random_state = 11249;
    EXPECT_EQ(random_below(1), 0);
    EXPECT_EQ(random_state, 57305);
}

// State 20097 steps to 65535, the largest state: the result is then range - 1.
TEST(RandomBelow, TheLargestStateGivesTheTopOfTheRange) {
    const uint16_t ranges[] = {2, 3, 38, 320, 2048, 65535};
    for (uint16_t range : ranges) {
        random_state = 20097;
        EXPECT_EQ(random_below(range), range - 1) << "range " << range;
        EXPECT_EQ(random_state, 65535);
    }
}

// The machine's tick counter supplies the seed, so these run on a bound machine.
struct ReseedCase {
    uint32_t ticks;
    uint16_t state_after;
};

class RandomReseed : public ::testing::TestWithParam<ReseedCase> {};

TEST_P(RandomReseed, StateZeroTakesTheClocksLowWordBeforeStepping) {
    emu::Config config;
    config.ticks_at_power_on = GetParam().ticks;
    emu::Machine machine(config);
    emu::Binding bind(machine);
    random_state = 0;
    random_below(320);
    EXPECT_EQ(random_state, GetParam().state_after);
}

INSTANTIATE_TEST_SUITE_P(ClockWords, RandomReseed,
                         ::testing::Values(ReseedCase{0, 74},         // a zero clock word
                                           ReseedCase{1, 149},        // as from state 1
                                           ReseedCase{0x10001, 149},  // only the low word
                                           ReseedCase{149, 11249}));

TEST(RandomReseed, State45438StepsToZeroAndTheNextCallReseeds) {
    emu::Config config;
    config.ticks_at_power_on = 149;
    emu::Machine machine(config);
    emu::Binding bind(machine);
    random_state = 45438;
    EXPECT_EQ(random_below(65535), 0);
    EXPECT_EQ(random_state, 0);
    random_below(320);
    EXPECT_EQ(random_state, 11249);  // seeded with 149, then one step
}

}  // namespace
