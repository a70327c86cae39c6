// The show's frames: everything drawn off-screen, then the retrace, then the DAC and
// the two block copies.
#include "app/flags.h"
#include "app/show.h"
#include "effects/frame.h"
#include "effects/lens.h"
#include "effects/scroller.h"
#include "effects/stars.h"
#include "palette/morph.h"
#include "palette/pulse.h"
#include "pc/pc.h"
#include "vga/vga.h"

namespace {

constexpr uint8_t FramesPerMorphStep = 16;

void frame_draw() {
    effects_draw();
    scroller_step();
}

void frame_show() {
    pulse_step();
    band_copy();
    lens_copy();
    ++frame_counter;
    if (frame_counter >= FramesPerMorphStep) {
        frame_counter = 0;
        morph_step();
        ++morph_phase;
    }
}

// The two loops differ only in the retrace wait; the key test leaves the key waiting
// for the shut-down to read, and comes after the frame, so one frame always runs.
template <bool Paced>
void frame_loop() {
    do {
        frame_draw();
        if constexpr (Paced) {
            wait_retrace();
        }
        frame_show();
    } while (!pc::bios_key_available());
}

}  // namespace

void show_frame_loop() {
    if (turbo_mode != 0) {
        frame_loop<false>();
    } else {
        frame_loop<true>();
    }
}
