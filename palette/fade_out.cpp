// When a key has ended the show, everything fades to black in 63 frames while the
// effects and the scroller keep running.
#include "app/flags.h"
#include "effects/frame.h"
#include "effects/lens.h"
#include "effects/scroller.h"
#include "effects/stars.h"
#include "palette/fades.h"
#include "palette/palette_bytes.h"
#include "palette/pulse.h"
#include "vga/vga.h"

namespace {

using namespace palette;

constexpr int Frames = 63;

void fade_out_compute(int k) {
    const uint8_t* palette = picture_palette();
    for (uint16_t j = 0; j < PaletteBytes; ++j) {
        WorkPalette[j] = static_cast<uint8_t>((palette[j] * k) >> 6);
    }
}

}  // namespace

void fade_out() {
    // Start from what the Screen shows: the morph's tint and the pulse live in the
    // DAC's upper half, not in the palette's.
    dac_read(128, picture_palette() + UpperHalfFirstByte, HalfBytes);
    for (int k = Frames; k >= 1; --k) {
        fade_out_compute(k);
        effects_draw();
        scroller_step();
        if (turbo_mode == 0) {
            wait_retrace();
        }
        dac_write(WorkPalette, PaletteBytes);
        fade_out_pulse_step();  // faded and sent in the next frame
        band_copy();
        lens_copy();
    }
}
