// Host time of the effects' per-frame drawing: the lens alone, and a whole frame of the
// show's loop (everything drawn into memory, then the band and lens copies to the Screen).
#include <benchmark/benchmark.h>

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
        lens_move();
        sprites_move();
        sprites_draw_back();
        lens_render();
        sprites_draw_front();
        band_clear();
        stars_step();
        scroller_step();
        band_copy();
        lens_copy();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_frame_drawing);

}  // namespace
