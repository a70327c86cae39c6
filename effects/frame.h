// The drawing that every frame of the show shares, from the fade-in to the fade-out.
#pragma once

// lens_move, sprites_move, sprites_draw_back, lens_render, sprites_draw_front, band_clear
// and stars_step, in that order: the sprites read the lens's corner for this frame, and
// the lens reads the Backdrop with the balls behind it already drawn. Everything goes to
// the Backdrop and the LensWindow; nothing reaches the Screen.
void effects_draw();
