// Music on, the lens and sprites in place, and the fade-in from white.
#include "app/flags.h"
#include "app/intro.h"
#include "app/show.h"
#include "assets/assets.h"
#include "effects/lens.h"
#include "effects/sprites.h"
#include "music/rad.h"
#include "music/timer.h"
#include "palette/fades.h"
#include "palette/morph.h"

const uint8_t* show_module = nullptr;

void intro_use_module(const uint8_t* module) { show_module = module; }

const uint8_t* show_tune() { return show_module != nullptr ? show_module : RadModule; }

void show_start() {
    if (adlib_present != 0) {
        // The module always passes the loader's check (the embedded one when it is
        // built, another one through the host's validator). Should it ever be
        // refused, the timer handler finds no module and leaves the player alone, so
        // the interrupt is still hooked and unhooked exactly as with a good module.
        rad_load(show_tune());
        timer_start();
    }
    lens_init();
    sprites_move();
    sprites_save_under();
    morph_step();  // with morph_phase at 31, which stays
    fade_in();
}
