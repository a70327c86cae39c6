#include "tests/effects/effects_fixture.h"

#include <algorithm>

#include "assets/assets.h"
#include "effects/lens.h"
#include "effects/scroller.h"
#include "effects/sprites.h"
#include "effects/stars.h"
#include "pc/pc.h"
#include "vga/random.h"
#include "vga/vga.h"

namespace effectstest {

void reset_effect_state() {
    random_state = 0;
    lens_x = lens_y = 0;
    lens_phase = 0;
    lens_drift = 0;
    for (SpriteRecord& s : SpriteTable) s = SpriteRecord{};
    std::fill(std::begin(star_x), std::end(star_x), 0);
    std::fill(std::begin(star_row), std::end(star_row), 0);
    std::fill(std::begin(star_speed), std::end(star_speed), 0);
    twinkle_counter = 0;
    wave_active = 0;
    scroll_position = 0;
    flash_count = flash_dimming = flash_colour = 0;
    std::fill(std::begin(wave_phase), std::end(wave_phase), 0);
}

uint8_t pattern_pixel(uint32_t offset) {
    uint32_t h = offset * 2654435761u;
    h ^= h >> 15;
    return static_cast<uint8_t>(h & 127);
}

BackdropTest::BackdropTest() : saved_picture_(Picture, Picture + sizeof Picture) {
    reset_effect_state();
}

BackdropTest::~BackdropTest() {
    std::copy(saved_picture_.begin(), saved_picture_.end(), Picture);
    reset_effect_state();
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
