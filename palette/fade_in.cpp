// After the white flash the picture's colours emerge in 32 frames while the lens,
// sprites and stars already run and the band's red frame lines grow outward.
#include "app/flags.h"
#include "effects/frame.h"
#include "effects/lens.h"
#include "effects/stars.h"
#include "palette/fades.h"
#include "palette/palette_bytes.h"
#include "palette/pulse.h"
#include "vga/vga.h"

namespace {

using namespace palette;

constexpr int Frames = 32;
constexpr int LineRunPixels = 5;
constexpr uint8_t FrameLineColour = 5;
constexpr uint16_t TopLineRow = 160;
constexpr uint16_t BottomLineRow = 199;
constexpr int ScreenWidth = 320;

// k = 31 is nearly white (a component 0 starts at 62), k = 0 the palette itself.
void fade_in_compute(int k) {
    const uint8_t* palette = picture_palette();
    for (uint16_t j = 0; j < PaletteBytes; ++j) {
        uint8_t v = palette[j];
        WorkPalette[j] = static_cast<uint8_t>(v + (((64 - v) * k) >> 5));
    }
}

void frame_line_run(uint16_t row, int first_column) {
    uint8_t* pixel = Picture + row * ScreenWidth + first_column;
    for (int i = 0; i < LineRunPixels; ++i) {
        pixel[i] = FrameLineColour;
    }
}

// Frame n (32 down to 1) adds a run at each outer end, from the middle outward, until
// both lines span columns 0 to 319. band_clear leaves these two rows alone.
void frame_lines_grow(int n) {
    int right = ScreenWidth - LineRunPixels * n;
    int left = LineRunPixels * n - LineRunPixels;
    frame_line_run(TopLineRow, right);
    frame_line_run(BottomLineRow, right);
    frame_line_run(TopLineRow, left);
    frame_line_run(BottomLineRow, left);
}

}  // namespace

void fade_in() {
    fade_in_pulse_step();
    for (int k = Frames - 1; k >= 0; --k) {
        fade_in_compute(k);
        effects_draw();        // no scroller yet
        fade_in_pulse_step();  // reaches the DAC through the next frame's computation
        if (turbo_mode == 0) {
            wait_retrace();
        }
        dac_write(WorkPalette, PaletteBytes);
        frame_lines_grow(k + 1);
        band_copy_framed();
        lens_copy();
    }
}
