/*
 * Fills Picture with a pattern computed from each byte's offset, and runs a mode 13h machine whose
 * frame callback stores the latest frame for screen() to return after two retrace waits.
 */
#include "tests/effects/effects_fixture.h"

#include <algorithm>

#include "assets/assets.h"
#include "pc/pc.h"
#include "vga/vga.h"

namespace effectstest {

uint8_t pattern_pixel(uint32_t offset) {
    uint32_t h = offset * 2654435761u;
    // Without this fold the low seven bits would repeat every 128 offsets.
    h ^= h >> 15;
    return static_cast<uint8_t>(h & 127);
}

uint8_t BackdropTest::backdrop(int column, int row) const { return Picture[row * 320 + column]; }

void BackdropTest::fill_pattern(int first_row, int rows) {
    for (uint32_t o = first_row * 320; o < static_cast<uint32_t>((first_row + rows) * 320); ++o)
        Picture[o] = pattern_pixel(o);
}

ScreenTest::ScreenTest() : machine(emu::Config{}), binding(machine) {
    machine.on_frame = [this](const emu::Frame& f) { last_frame_ = f; };
    pc::bios_set_mode(0x13);
}

const std::vector<uint8_t>& ScreenTest::screen() {
    wait_retrace();
    wait_retrace();
    return last_frame_->pixels;
}

}  // namespace effectstest
