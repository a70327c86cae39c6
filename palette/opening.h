// The opening drop-in: the picture falls in and bounces to rest.
#pragma once

#include <cstdint>

void enter_unchained_mode();
void load_picture_planes();
void bounce_picture();

// One bounce step's displacement in rows: v x A / 127, truncated toward zero.
int16_t bounce_displacement(int8_t v, uint8_t amplitude);
