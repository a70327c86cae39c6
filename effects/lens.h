// The magnifying glass-ball lens that glides over the picture.
#pragma once

#include <cstdint>

extern int16_t lens_x;
extern int16_t lens_y;
extern uint8_t lens_phase;
extern uint16_t lens_drift;
extern uint8_t LensWindow[128 * 70];

// Per window pixel (row x 128 + column): the source column and row relative to the
// window's corner, each modulo 256, and the Backdrop offset built from them.
extern uint8_t LensColumnTable[128 * 70];
extern uint8_t LensRowTable[128 * 70];
extern uint16_t LensOffsetTable[128 * 70];
// Per pixel pair (row x 64 + pair): 128 in the byte of each pixel inside the ellipse,
// the low byte for the left pixel.
extern uint16_t LensAddTable[64 * 70];

// Per window row, the pairs first_pair to end_pair - 1 hold every pixel that the tables
// move or recolour; the others show the Backdrop under them. Built by lens_init, with
// lens_offset_top, the largest entry of the offset table.
struct LensSpan {
    uint8_t first_pair;
    uint8_t end_pair;
};
extern LensSpan LensSpans[70];
extern uint16_t lens_offset_top;

void lens_init();
void lens_move();
void lens_render();
void lens_copy();

// Fills the coordinate and add tables from the glass-ball rule; run by lens_init.
void lens_tables_init();
