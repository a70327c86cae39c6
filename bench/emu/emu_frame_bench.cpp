// Host time per displayed frame of the emulated PC, for a program that waits for the
// retrace on 3DAh (a loop of reads, or pc::in8_until) and then copies a frame's worth of
// display memory.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace {

std::array<uint8_t, 64000> frame_bytes{};

// The retrace wait as a loop of reads, and as the one call the intro makes.
void poll_retrace() {
    while (pc::in8(0x3DA) & 0x08) {
    }
    while (!(pc::in8(0x3DA) & 0x08)) {
    }
}

void wait_retrace() {
    pc::in8_until(0x3DA, 0x08, 0x00);
    pc::in8_until(0x3DA, 0x08, 0x08);
}

struct FrameLoop {
    uint8_t mode = 0x13;
    bool draw_frames = true;
    bool adlib = false;
    void (*wait)() = poll_retrace;
    emu::ClockMode clock = emu::ClockMode::deterministic;
};

// One refresh of a program: retrace wait, then 64,000 bytes to the Screen.
void frame_loop(benchmark::State& state, const FrameLoop& loop) {
    emu::Config config;
    config.adlib = loop.adlib;
    config.clock = loop.clock;
    emu::Machine machine(config);
    uint64_t shown = 0;
    if (loop.draw_frames) {
        machine.on_frame = [&shown](const emu::Frame& f) { shown += f.pixels[0]; };
    }
    emu::Binding binding(machine);
    pc::bios_set_mode(loop.mode);
    for (auto _ : state) {
        loop.wait();
        pc::vram_copy(0, frame_bytes.data(), static_cast<uint16_t>(frame_bytes.size()));
    }
    benchmark::DoNotOptimize(shown);
    state.counters["virtual_ms_per_frame"] =
        static_cast<double>(machine.now()) / 1e6 / static_cast<double>(state.iterations());
}

constexpr auto kRealtime = emu::ClockMode::realtime;

void BM_Mode13hFrame(benchmark::State& state) { frame_loop(state, {}); }
void BM_Mode13hFrameNoObserver(benchmark::State& state) { frame_loop(state, {0x13, false}); }
void BM_Mode13hFrameWithAdlib(benchmark::State& state) { frame_loop(state, {0x13, true, true}); }
void BM_TextModeFrame(benchmark::State& state) { frame_loop(state, {0x03}); }
// The same with pc::in8_until, and both in the window's clock mode.
void BM_Mode13hFrameUntil(benchmark::State& state) { frame_loop(state, {0x13, true, false, wait_retrace}); }
void BM_Mode13hFrameUntilNoObserver(benchmark::State& state) { frame_loop(state, {0x13, false, false, wait_retrace}); }
void BM_Mode13hFrameRealtime(benchmark::State& state) {
    frame_loop(state, {0x13, true, false, poll_retrace, kRealtime});
}
void BM_Mode13hFrameUntilRealtime(benchmark::State& state) {
    frame_loop(state, {0x13, true, false, wait_retrace, kRealtime});
}

BENCHMARK(BM_Mode13hFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mode13hFrameNoObserver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mode13hFrameWithAdlib)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextModeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mode13hFrameUntil)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mode13hFrameUntilNoObserver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mode13hFrameRealtime)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mode13hFrameUntilRealtime)->Unit(benchmark::kMicrosecond);

}  // namespace
