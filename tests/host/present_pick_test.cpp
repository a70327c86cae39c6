// The presenter's choice against simulated display clocks: at each display refresh the
// emulated refresh then on screen, with the show's frames arriving as the machine makes
// them (a few milliseconds ahead of the clock).
#include "host/core/present_pick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>
#include <vector>

#include "pc/emu/vga/vga.h"

namespace {

// The show's refreshes: line 400 of every frame of 449 lines.
emu::Nanos show_refresh(uint64_t n) { return emu::vga_line_start(n * emu::kLinesPerFrame + emu::kActiveLines); }

struct Shown {
    std::vector<uint64_t> frames;  // the emulated refresh each display refresh showed
};

// `seconds` of a display at `hz`, each refresh moved by up to `jitter_ns` either way;
// the machine hands each refresh over from 0 to `ahead_ns` before its time (as far as
// its thread ran ahead of the clock then), and the host keeps the last four.
Shown simulate(double hz, double seconds, emu::Nanos jitter_ns, emu::Nanos ahead_ns) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> jitter(-static_cast<int64_t>(jitter_ns), static_cast<int64_t>(jitter_ns));
    std::uniform_int_distribution<emu::Nanos> ahead(0, ahead_ns);
    std::deque<uint64_t> at_hand;
    uint64_t made = 0;
    Shown shown;
    const auto refreshes = static_cast<uint64_t>(hz * seconds);
    for (uint64_t i = 1; i <= refreshes; ++i) {
        auto at = static_cast<emu::Nanos>(std::llround(i * 1e9 / hz) + (jitter_ns ? jitter(random) : 0));
        while (show_refresh(made) <= at + ahead(random)) {
            at_hand.push_back(made++);
            if (at_hand.size() > 4) at_hand.pop_front();
        }
        std::vector<emu::Nanos> times;
        for (uint64_t n : at_hand) times.push_back(show_refresh(n));
        auto pick = host::present_pick(times.data(), times.size(), at);
        if (pick) shown.frames.push_back(at_hand[*pick]);
    }
    return shown;
}

struct DisplayCase {
    const char* name;
    double hz;
    emu::Nanos jitter_ns;
    int most_shown_in_a_row;  // how often one emulated refresh may be shown
    int skips_a_second;       // about: 70.086 - hz when the display is slower
};

class PresentPick : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(PresentPick, NoRepeatAtSpeedAndSkipsEvenlySpread) {
    const DisplayCase& c = GetParam();
    Shown shown = simulate(c.hz, 10.0, c.jitter_ns, 4'000'000);
    ASSERT_GT(shown.frames.size(), static_cast<size_t>(c.hz * 9.9));
    int run = 1, most = 1, skips = 0;
    std::vector<size_t> skip_at;
    for (size_t i = 1; i < shown.frames.size(); ++i) {
        uint64_t step = shown.frames[i] - shown.frames[i - 1];
        ASSERT_LE(step, 2u) << "two refreshes skipped in a row at " << i;
        run = step == 0 ? run + 1 : 1;
        most = std::max(most, run);
        if (step == 2) {
            ++skips;
            skip_at.push_back(i);
        }
    }
    EXPECT_LE(most, c.most_shown_in_a_row);
    EXPECT_NEAR(skips, c.skips_a_second * 10, 2);
    // Evenly: the display refreshes between two skips vary by one at most.
    if (skip_at.size() > 2) {
        size_t shortest = ~size_t{0}, longest = 0;
        for (size_t i = 1; i < skip_at.size(); ++i) {
            shortest = std::min(shortest, skip_at[i] - skip_at[i - 1]);
            longest = std::max(longest, skip_at[i] - skip_at[i - 1]);
        }
        EXPECT_LE(longest - shortest, c.jitter_ns ? 2u : 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, PresentPick,
                         ::testing::Values(DisplayCase{"Hz60", 60.0, 0, 1, 10}, DisplayCase{"Hz75", 75.0, 0, 2, 0},
                                           DisplayCase{"Hz144", 144.0, 0, 3, 0},
                                           DisplayCase{"Hz60Jittered", 60.0, 1'000'000, 1, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PresentPickEdges, NothingYetAndExactTimes) {
    const emu::Nanos times[] = {100, 200, 300};
    EXPECT_EQ(host::present_pick(times, 3, 99), std::nullopt);  // all later: keep what is shown
    EXPECT_EQ(host::present_pick(times, 3, 100), 0u);
    EXPECT_EQ(host::present_pick(times, 3, 299), 1u);
    EXPECT_EQ(host::present_pick(times, 3, 1000), 2u);
    EXPECT_EQ(host::present_pick(times, 0, 1000), std::nullopt);
}

}  // namespace
