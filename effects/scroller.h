// The two scrollers that take turns in the star band.
#pragma once

#include <cstdint>

#include "assets/content_layout.h"

// Room for the longest text the content allows; the texts' own widths end the scrolls.
extern uint16_t TitleColumns[320 + content_layout::TextColumnsMost + 320];
extern uint16_t WaveColumns[320 + content_layout::TextColumnsMost + 320];
extern uint8_t wave_active;
extern uint16_t scroll_position;
extern uint8_t flash_count;
extern uint8_t flash_dimming;
extern uint8_t flash_colour;
extern uint16_t wave_phase[3];
extern uint16_t WaveTargetTable[320];

// A scroll ends when its text's last column reaches screen column 0: 320 plus the text's
// width, rounded up to the scroll's step (1 column a frame for the title, 2 for the wave).
// Set by scroller_init from the texts.
extern uint16_t TitleEndPosition;
extern uint16_t WaveEndPosition;

void scroller_init();
void scroller_step();
void title_scroll_step();
void wave_scroll_step();
