// A program that sets the PIT faster than its interrupts can be taken stays inside one
// pc:: call for ever; the time limit and a stop request from another thread (through
// the host's gate, at the machine's yield) end it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/core/run_gate.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace {

std::atomic<bool> g_storm_started{false};

// Channel 0, mode 2, divisor 3: an interrupt every 2.5 us, each costing more than that.
void storm_program() {
    pc::out8(0x43, 0x34);
    pc::out8(0x40, 3);
    pc::out8(0x40, 0);
    g_storm_started = true;
    pc::enable_interrupts();
    for (;;) pc::in8(0x61);
}

TEST(InterruptStorm, TimeLimitEndsIt) {
    emu::Config config;
    config.time_limit = 20'000'000;  // 20 virtual ms
    emu::Machine machine(config);
    EXPECT_EQ(machine.run(storm_program), std::nullopt);
    EXPECT_GE(machine.now(), *config.time_limit);
    EXPECT_LT(machine.now(), *config.time_limit + 1'000'000);
}

TEST(InterruptStorm, StopRequestFromAnotherThreadEndsIt) {
    emu::Machine machine(emu::Config{});
    host::RunGate gate(machine, host::Pacing::none);
    gate.attach();
    g_storm_started = false;
    std::thread stopper([&] {
        while (!g_storm_started) std::this_thread::yield();
        gate.stop();
    });
    EXPECT_EQ(machine.run(storm_program), std::nullopt);
    stopper.join();
}

}  // namespace
