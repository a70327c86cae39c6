// Host time per displayed frame of the emulated PC, for a program that waits for the
// retrace by polling 3DAh and then copies a frame's worth of display memory.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace {

std::array<uint8_t, 64000> frame_bytes{};

void poll_retrace() {
    while (pc::in8(0x3DA) & 0x08) {
    }
    while (!(pc::in8(0x3DA) & 0x08)) {
    }
}

// One refresh of a program: retrace wait, then 64,000 bytes to the Screen.
void frame_loop(benchmark::State& state, uint8_t mode, bool draw_frames, bool adlib) {
    emu::Config config;
    config.adlib = adlib;
    emu::Machine machine(config);
    uint64_t shown = 0;
    if (draw_frames) {
        machine.on_frame = [&shown](const emu::Frame& f) { shown += f.pixels[0]; };
    }
    emu::Binding binding(machine);
    pc::bios_set_mode(mode);
    for (auto _ : state) {
        poll_retrace();
        pc::vram_copy(0, frame_bytes.data(), static_cast<uint16_t>(frame_bytes.size()));
    }
    benchmark::DoNotOptimize(shown);
    state.counters["virtual_ms_per_frame"] =
        static_cast<double>(machine.now()) / 1e6 / static_cast<double>(state.iterations());
}

void BM_Mode13hFrame(benchmark::State& state) { frame_loop(state, 0x13, true, false); }
void BM_Mode13hFrameNoObserver(benchmark::State& state) { frame_loop(state, 0x13, false, false); }
void BM_Mode13hFrameWithAdlib(benchmark::State& state) { frame_loop(state, 0x13, true, true); }
void BM_TextModeFrame(benchmark::State& state) { frame_loop(state, 0x03, true, false); }

BENCHMARK(BM_Mode13hFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mode13hFrameNoObserver)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mode13hFrameWithAdlib)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextModeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
