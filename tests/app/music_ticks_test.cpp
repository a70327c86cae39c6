// The music's timer interrupt is taken on time through the whole show, also while the
// frame loop copies blocks to the screen: every tick lies on the PIT's 20 ms grid,
// late by at most the access in progress at the edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/intro.h"
#include "pc/emu/machine.h"
#include "tests/support/intro_state.h"

namespace {

constexpr emu::Nanos Millisecond = 1'000'000;
constexpr uint64_t MusicDivisor = 23863;  // 1,193,182 Hz / 50
constexpr uint64_t PitHz = 1193182;

TEST(MusicTicks, EveryTickOfTheShowIsTakenOnTheTimerGrid) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        machine.schedule_key(200 * Millisecond, 0x3920);
        machine.schedule_key(20'000 * Millisecond, 0x1C0D);
        emu::Nanos load = 0;  // when timer_start loads the count: the grid's origin
        int count_bytes = 0;
        machine.on_port = [&](const emu::PortAccess& a) {
            if (a.is_out && a.port == 0x40 && ++count_bytes == 2) load = a.time;
        };
        std::vector<emu::Nanos> taken;
        machine.on_interrupt = [&](emu::Nanos t, uint8_t) {
            if (load != 0) taken.push_back(t);
        };
        ASSERT_EQ(machine.run(intro_main), 0);
        machine.on_port = nullptr;
        machine.on_interrupt = nullptr;

        ASSERT_GT(taken.size(), 700u);  // about 15 s of music after the opening
        emu::Nanos worst = 0;
        int late_beyond_a_port_access = 0;
        for (size_t n = 0; n < taken.size(); ++n) {
            const emu::Nanos edge =
                load + static_cast<emu::Nanos>(((n + 1) * MusicDivisor * 1'000'000'000 + PitHz - 1) / PitHz);
            ASSERT_GE(taken[n], edge) << "tick " << n;
            const emu::Nanos late = taken[n] - edge;
            worst = std::max(worst, late);
            // Blocks are taken apart byte by byte; a port access or a BIOS call is one step.
            EXPECT_LE(late, emu::kServiceCost) << "tick " << n;
            if (late > emu::kPortCost) ++late_beyond_a_port_access;
        }
        // Only the frame loop's one BIOS key test per frame can hold a tick that long.
        EXPECT_LE(late_beyond_a_port_access, 3) << "worst " << worst << " ns";
    });
}

}  // namespace
