// lunagrove_soak FRAMES: the show headless in turbo mode (/NS) for FRAMES displayed
// frames, through the same session as a headless run (the OPL2's output is drained each
// frame, as without a capture). Prints its figures as "name value" lines and exits 1
// when memory grew or the BIOS tick counter drifted from the virtual time.
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "app/intro.h"
#include "host/core/options.h"
#include "host/core/run_steps.h"
#include "host/record/session.h"
#include "music/rad.h"
#include "pc/emu/machine.h"
#include "pc/emu/opl2/opl2.h"
#include "pc/emu/probe.h"

namespace {

constexpr double kPitHz = 1193182.0;
constexpr emu::Nanos kShowKey = 1'000'000'000;  // Space at 1 s starts the show

// The process's peak resident size so far (VmHWM), in KB.
long peak_rss_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

uint32_t bios_ticks(const emu::Machine& m) {
    return static_cast<uint32_t>(emu::Probe(m).memory(0x46C) | emu::Probe(m).memory(0x46D) << 8 |
                                 emu::Probe(m).memory(0x46E) << 16 |
                                 static_cast<uint32_t>(emu::Probe(m).memory(0x46F)) << 24);
}

// Ticks the BIOS counter holds beyond what the virtual time gives at 18.2 Hz. A run
// keeps this constant (within the one tick that its phase may round away).
double tick_lead(const emu::Machine& m, emu::Nanos t) { return bios_ticks(m) - t * 1e-9 * kPitHz / 65536.0; }

uint64_t fnv(uint64_t h, uint8_t b) { return (h ^ b) * 0x100000001B3ull; }

struct Sample {
    emu::Nanos time = 0;
    uint32_t ticks = 0;
    double lead = 0;
    long rss_kb = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const uint64_t frames = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 1000000;
    const uint64_t warmup = frames / 100 > 2000 ? frames / 100 : 2000;  // past the opening
    if (frames <= warmup) {
        std::fprintf(stderr, "lunagrove_soak: give more than %" PRIu64 " frames\n", warmup);
        return 2;
    }
    host::Options options;
    options.headless = true;
    options.ticks = 0;
    options.command_tail = " /NS";
    host::Session session(options);
    std::string error;
    if (!session.open(&error)) return 2;
    emu::Machine machine(session.machine_config());
    machine.schedule_key(kShowKey, host::kRunKey);

    Sample start, end;
    uint64_t seen = 0;
    uint64_t opl_writes = 0, opl_hash = 0xCBF29CE484222325ull;
    machine.opl()->add_write_observer([&](emu::Nanos, uint8_t reg, uint8_t value) {
        ++opl_writes;
        opl_hash = fnv(fnv(opl_hash, reg), value);
    });
    auto sample = [&](const emu::Frame& f) {
        return Sample{f.time, bios_ticks(machine), tick_lead(machine, f.time), peak_rss_kb()};
    };
    const auto wall_start = std::chrono::steady_clock::now();
    session.attach(machine);
    machine.on_frame = [&](const emu::Frame& f) {
        ++seen;
        if (seen == warmup) start = sample(f);
        if (seen == frames) {
            end = sample(f);
            machine.request_stop();
        }
    };
    const auto result = machine.run(intro_main);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    session.finish(machine, &error);

    uint64_t dos_hash = 0xCBF29CE484222325ull;
    for (char c : machine.dos_output()) dos_hash = fnv(dos_hash, static_cast<uint8_t>(c));
    uint64_t chip_hash = 0xCBF29CE484222325ull;
    for (int r = 0; r < 256; ++r) chip_hash = fnv(chip_hash, machine.opl()->reg(static_cast<uint8_t>(r)));

    const double drift = end.lead - start.lead;
    const long growth = end.rss_kb - start.rss_kb;
    std::printf("frames %" PRIu64 "\n", seen);
    std::printf("virtual_seconds %.3f\n", end.time * 1e-9);
    std::printf("wall_seconds %.1f\n", wall);
    std::printf("peak_rss_kb_at_frame_%" PRIu64 " %ld\n", warmup, start.rss_kb);
    std::printf("peak_rss_kb_at_end %ld\n", end.rss_kb);
    std::printf("bios_ticks_at_frame_%" PRIu64 " %u\n", warmup, start.ticks);
    std::printf("bios_ticks_at_end %u\n", end.ticks);
    std::printf("bios_ticks_from_virtual_time %.2f\n", (end.time - start.time) * 1e-9 * kPitHz / 65536.0);
    std::printf("bios_tick_drift %.3f\n", drift);
    std::printf("program_ended %s\n", result ? "yes" : "no");
    std::printf("player_order %u\nplayer_line %u\nplayer_countdown %u\n", rad_player.order_position,
                rad_player.current_line, rad_player.tick_countdown);
    std::printf("opl_writes %" PRIu64 "\nopl_write_hash %016" PRIx64 "\nopl_registers_hash %016" PRIx64 "\n",
                opl_writes, opl_hash, chip_hash);
    std::printf("dos_output_bytes %zu\ndos_output_hash %016" PRIx64 "\n", machine.dos_output().size(), dos_hash);
    const bool flat = growth <= 1024;  // a megabyte of slack for the allocator's own bookkeeping
    const bool ticks_ok = drift > -1.0 && drift < 1.0;
    std::printf("memory_flat %s\nticks_in_step %s\n", flat ? "yes" : "no", ticks_ok ? "yes" : "no");
    return flat && ticks_ok && !result ? 0 : 1;
}
