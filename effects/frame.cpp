// The drawing that every frame of the show shares.
#include "effects/frame.h"

#include "effects/lens.h"
#include "effects/sprites.h"
#include "effects/stars.h"

void effects_draw() {
    lens_move();
    sprites_move();
    sprites_draw_back();
    lens_render();
    sprites_draw_front();
    band_clear();
    stars_step();
}
