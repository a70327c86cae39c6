// What every host shares around a run: key times in virtual nanoseconds, and the gate
// that carries keys and stop requests from other threads to the machine's yield.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/core/run_gate.h"
#include "host/core/run_steps.h"
#include "pc/pc.h"

namespace {

// Millisecond steps land on whole milliseconds however the double rounds them.
TEST(RunSeconds, MillisecondStepsAreExact) {
    for (uint64_t ms = 0; ms <= 100'000; ++ms)
        ASSERT_EQ(host::run_seconds(static_cast<double>(ms) / 1000.0), ms * 1'000'000) << ms;
    EXPECT_EQ(host::run_seconds(0.0000000004), 0u);
    EXPECT_EQ(host::run_seconds(0.0000000006), 1u);
}

std::atomic<bool> g_waiting{false};

void wait_for_a_key() {
    g_waiting = true;
    pc::dos_exit(static_cast<uint8_t>(pc::bios_key_wait() & 0xFF));
}

class RunGateTest : public ::testing::TestWithParam<host::Pacing> {};

TEST_P(RunGateTest, AKeyFromAnotherThreadReachesAKeyWait) {
    emu::Config config;
    config.adlib = false;
    emu::Machine machine(config);
    host::RunGate gate(machine, GetParam());
    gate.attach();
    g_waiting = false;
    std::thread presser([&] {
        while (!g_waiting) std::this_thread::yield();
        gate.press(0x1C0D);
    });
    EXPECT_EQ(machine.run(wait_for_a_key), 0x0D);
    presser.join();
}

TEST_P(RunGateTest, AStopFromAnotherThreadEndsTheRunAndItsFinalScreen) {
    emu::Config config;
    config.adlib = false;
    emu::Machine machine(config);
    host::RunGate gate(machine, GetParam());
    gate.attach();
    g_waiting = false;
    std::thread stopper([&] {
        while (!g_waiting) std::this_thread::yield();
        gate.stop();
    });
    EXPECT_EQ(host::run_program(machine, wait_for_a_key, emu::kNever), std::nullopt);
    stopper.join();
}

INSTANTIATE_TEST_SUITE_P(Pacings, RunGateTest, ::testing::Values(host::Pacing::none, host::Pacing::steady_clock),
                         [](const auto& info) { return info.param == host::Pacing::none ? "None" : "SteadyClock"; });

}  // namespace
