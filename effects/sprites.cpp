// The balls' orbit and bob, as offsets from the lens's corner.
#include "effects/sprites.h"

#include "effects/sine.h"

SpriteRecord SpriteTable[7];

// Offsets come from the angles before they advance; the drawing of the same frame
// reads the advanced orbit angle.
void sprites_move() {
    for (SpriteRecord& s : SpriteTable) {
        const int16_t a = static_cast<int16_t>(SineTable[static_cast<uint8_t>(s.orbit_angle + 64)] >> 2);
        s.offset_x = static_cast<int16_t>(a + (a >> 1) - 6);
        const int16_t b = static_cast<int16_t>(SineTable[s.bob_angle] >> 3);
        s.offset_y = static_cast<int16_t>(b + (b >> 2) + 32);
        s.orbit_angle = static_cast<uint8_t>(s.orbit_angle + 2);
        s.bob_angle = static_cast<uint8_t>(s.bob_angle + 1);
    }
}
