// Host time of the effects' per-frame drawing: the lens alone, and a whole frame of the
// show's loop (everything drawn into memory, then the band and lens copies to the Screen).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/intro.h"
#include "effects/frame.h"
#include "effects/lens.h"
#include "effects/scroller.h"
#include "effects/sprites.h"
#include "effects/stars.h"
#include "pc/emu/machine.h"
#include "pc/pc.h"
#include "vga/random.h"

namespace {

// The show's state as it stands when the frame loop begins.
void start_show() {
    stars_init();
    scroller_init();
    lens_init();
    sprites_move();
    sprites_save_under();
}

void BM_lens_render(benchmark::State& state) {
    emu::Machine machine(emu::Config{});
    emu::Binding bind(machine);
    start_show();
    for (auto _ : state) {
        lens_move();
        lens_render();
        benchmark::DoNotOptimize(LensWindow);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 128 * 70);
}
BENCHMARK(BM_lens_render);

void BM_frame_drawing(benchmark::State& state) {
    emu::Machine machine(emu::Config{});
    emu::Binding bind(machine);
    pc::bios_set_mode(0x13);
    start_show();
    for (auto _ : state) {
        effects_draw();
        scroller_step();
        band_copy();
        lens_copy();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_frame_drawing);

// The two halves of a frame: the drawing into memory, and the copies to the Screen.
void BM_frame_into_memory(benchmark::State& state) {
    emu::Machine machine(emu::Config{});
    emu::Binding bind(machine);
    start_show();
    for (auto _ : state) {
        effects_draw();
        scroller_step();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_frame_into_memory);

void BM_frame_copies(benchmark::State& state) {
    emu::Machine machine(emu::Config{});
    emu::Binding bind(machine);
    pc::bios_set_mode(0x13);
    start_show();
    lens_move();
    for (auto _ : state) {
        band_copy();
        lens_copy();
    }
}
BENCHMARK(BM_frame_copies);

// Host seconds for a whole run of the intro with /NS that ends with a key at `end`
// seconds of virtual time (the show starts with a key at 0.5 s). With `frames`, also
// counts the frames of the run's last virtual second by the lens's drift phase, which
// steps once a frame (fewer than 2048 frames a second, so its wrap does not hide any).
double turbo_run_seconds(double end, uint64_t* frames = nullptr) {
    emu::Config config;
    config.command_tail = " /NS";
    config.ticks_at_power_on = 12345;
    emu::Machine machine(config);
    const auto end_time = static_cast<emu::Nanos>(end * 1e9);
    machine.schedule_key(500'000'000, 0x1C0D);
    machine.schedule_key(end_time, 0x1C0D);
    int drift_at_start = -1;
    if (frames != nullptr) {
        machine.on_port = [frames, end_time, &drift_at_start](const emu::PortAccess& a) {
            if (drift_at_start < 0 && a.time + 1'000'000'000 >= end_time) drift_at_start = lens_drift;
            if (drift_at_start >= 0 && *frames == 0 && a.time >= end_time)
                *frames = static_cast<uint64_t>((lens_drift - drift_at_start + 2048) % 2048);
        };
    }
    const auto start = std::chrono::steady_clock::now();
    machine.run(intro_main);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One second of the show's turbo frame loop on the emulated machine, with the music: the
// difference between two whole runs whose closing keys are one virtual second apart.
void BM_turbo_show_second(benchmark::State& state) {
    for (auto _ : state) {
        const double shorter = turbo_run_seconds(9.0);
        const double longer = turbo_run_seconds(10.0);
        state.SetIterationTime(longer - shorter);
    }
    uint64_t frames = 0;
    turbo_run_seconds(10.0, &frames);
    state.counters["frames_per_virtual_second"] = static_cast<double>(frames);
}
BENCHMARK(BM_turbo_show_second)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
