// The text screen fades to black before the show. Always retrace-timed, turbo or not.
#include "palette/fades.h"
#include "vga/vga.h"

namespace {
constexpr uint16_t TextColourBytes = 64 * 3;  // entries 0-63 hold every text colour
constexpr uint8_t Steps = 64;
}  // namespace

void text_fade_out() {
    uint8_t* start = WorkPalette;
    uint8_t* faded = WorkPalette + TextColourBytes;
    dac_read(0, start, TextColourBytes);
    for (int k = Steps - 1; k >= 0; --k) {
        for (uint16_t j = 0; j < TextColourBytes; ++j) {
            faded[j] = static_cast<uint8_t>((start[j] * k) >> 6);
        }
        wait_retrace();
        dac_write(faded, TextColourBytes);
    }
}
