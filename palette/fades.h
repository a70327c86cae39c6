// The three fades around the show.
#pragma once

#include <cstdint>

extern uint8_t WorkPalette[768];

void text_fade_out();
void fade_in();
void fade_out();
