// Fifty stars drifting right to left through band rows 161 to 198; a star's speed is
// also its colour, so faster stars are brighter.
#include "effects/stars.h"

#include "assets/assets.h"
#include "vga/random.h"

int16_t star_x[50];
uint8_t star_row[50];
uint8_t star_speed[50];
int8_t twinkle_counter = 0;

namespace {

constexpr uint8_t BandFirstRow = 161;
constexpr uint16_t BandRows = 38;

// The brighter colour of a twinkling star, by speed.
constexpr uint8_t TwinkleColour[4] = {0, 3, 4, 4};

uint8_t star_new_row() { return static_cast<uint8_t>(BandFirstRow + random_below(BandRows)); }

}  // namespace

// All columns, then all rows, then all speeds, from a freshly seeded source.
void stars_init() {
    random_state = 0;
    for (int16_t& x : star_x) x = static_cast<int16_t>(random_below(320));
    for (uint8_t& row : star_row) row = star_new_row();
    for (uint8_t& speed : star_speed) speed = static_cast<uint8_t>(1 + random_below(3));
}

// A star that leaves on the left comes back at column 319 in a fresh row and is not drawn
// in that frame, so column 319 never shows a star. Every 128th drawn star twinkles.
void stars_step() {
    for (int8_t i = 49; i >= 0; --i) {
        star_x[i] = static_cast<int16_t>(star_x[i] - star_speed[i]);
        if (star_x[i] < 0) {
            star_x[i] = 319;
            star_row[i] = star_new_row();
            continue;
        }
        uint8_t colour = star_speed[i];
        twinkle_counter = static_cast<int8_t>(static_cast<uint8_t>(twinkle_counter) + 1);
        if (twinkle_counter < 0) {
            twinkle_counter = 0;
            colour = TwinkleColour[star_speed[i]];
        }
        Picture[star_row[i] * 320 + star_x[i]] = colour;
    }
}
