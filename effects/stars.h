// The star band along the bottom of the picture.
#pragma once

#include <cstdint>

extern int16_t star_x[50];
extern uint8_t star_row[50];
extern uint8_t star_speed[50];
extern int8_t twinkle_counter;

void stars_init();
void band_clear();
void stars_step();
void band_copy();
void band_copy_framed();
