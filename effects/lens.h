// The magnifying glass-ball lens that glides over the picture.
#pragma once

#include <cstdint>

extern int16_t lens_x;
extern int16_t lens_y;
extern uint8_t lens_phase;
extern uint16_t lens_drift;
extern uint8_t LensWindow[128 * 70];

void lens_init();
void lens_move();
void lens_render();
void lens_copy();
