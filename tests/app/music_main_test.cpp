// The music-only program: the timer is hooked only for a module the loader took, and
// put back exactly as it was found.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "app/intro.h"
#include "assets/assets.h"
#include "pc/emu/machine.h"
#include "pc/emu/probe.h"
#include "tests/support/port_log.h"

namespace {

constexpr emu::Nanos KeyAt = 2'000'000'000;

struct MusicRun {
    std::optional<uint8_t> code;
    int pit_writes = 0;
    std::array<uint8_t, 4> vector_before{}, vector_after{};
};

std::array<uint8_t, 4> vector08(const emu::Machine& machine) {
    return {emu::Probe(machine).memory(0x20), emu::Probe(machine).memory(0x21), emu::Probe(machine).memory(0x22),
            emu::Probe(machine).memory(0x23)};
}

// Selects the module before music_main runs, since that takes no argument, and reads the vector
// once on each side of the run.
MusicRun run_music(const uint8_t* module) {
    emu::Machine machine(emu::Config{});
    machine.schedule_key(KeyAt, 0x3920);
    support::PortLog log(machine);
    intro_use_module(module);
    MusicRun run;
    run.vector_before = vector08(machine);
    run.code = machine.run(music_main);
    run.vector_after = vector08(machine);
    machine.on_port = nullptr;
    // Each access adds 0 or 1, and reads of the timer ports do not count.
    for (const auto& a : log.accesses()) run.pit_writes += a.is_out && (a.port == 0x40 || a.port == 0x43);
    return run;
}

TEST(MusicMain, PlaysTheTuneOnTheTimerAndPutsTheVectorBack) {
    const MusicRun run = run_music(RadModule);
    EXPECT_EQ(run.code, 0);
    // Each rate setting takes three writes, the control byte to port 43h and the low and high
    // count bytes to port 40h, so setting and putting back make 2 * 3 = 6.
    EXPECT_EQ(run.pit_writes, 6) << "50 Hz on, BIOS rate back";
    EXPECT_EQ(run.vector_after, run.vector_before);
}

TEST(MusicMain, ARefusedModuleLeavesTheTimerAndItsVectorAlone) {
    static const uint8_t NotRad[32] = {'N', 'O', 'T', ' '};
    const MusicRun run = run_music(NotRad);
    EXPECT_EQ(run.code, 0);
    // Zero is stricter than a restored rate: a refused module must keep the timer from being set
    // at all.
    EXPECT_EQ(run.pit_writes, 0);
    EXPECT_EQ(run.vector_after, run.vector_before) << "vector 08h written without a saved one";
}

}  // namespace
