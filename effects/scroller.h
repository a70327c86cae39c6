// The two scrollers that take turns in the star band.
#pragma once

#include <cstdint>

#include "assets/asset_sizes.h"

extern uint16_t TitleColumns[320 + TitleTextColumns + 320];
extern uint16_t WaveColumns[320 + WaveTextColumns + 320];
extern uint8_t wave_active;
extern uint16_t scroll_position;
extern uint8_t flash_count;
extern uint8_t flash_dimming;
extern uint8_t flash_colour;
extern uint16_t wave_phase[3];
extern uint16_t WaveTargetTable[320];

// A scroll ends when its text's last column reaches screen column 0: 320 plus the text's
// width, rounded up to the scroll's step (1 column a frame for the title, 2 for the wave).
constexpr uint16_t TitleEndPosition = 320 + TitleTextColumns;
constexpr uint16_t WaveEndPosition = (320 + WaveTextColumns + 1) / 2 * 2;

void scroller_init();
void scroller_step();
void title_scroll_step();
void wave_scroll_step();
