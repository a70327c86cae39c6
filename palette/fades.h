// The three fades around the show.
#pragma once

#include <cstdint>

#include "assets/assets.h"

extern uint8_t WorkPalette[PaletteBytes];

void text_fade_out();
void fade_in();
void fade_out();
