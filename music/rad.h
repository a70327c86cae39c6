// The RAD 1.0 module player: loader, sequencing, instruments, pitch and effects.
#pragma once

#include <cstdint>

struct RadChannel {
    uint8_t carrier_level;
    uint8_t fnum_low;
    uint8_t key_block;
    uint8_t porta_speed;
    uint16_t porta_target;
    uint8_t porta_active;
    int8_t pitch_slide;
    int8_t volume_slide;
};

struct RadPlayer {
    uint16_t instrument_table[32];  // entry n for instrument n (1..31); entry 0 unused
    const uint8_t* module;
    uint8_t speed;
    uint8_t tick_countdown;
    uint16_t order_length;
    uint16_t order_list;
    uint16_t order_position;
    uint16_t pattern_table;
    uint16_t pattern_cursor;
    uint8_t current_line;
};

extern RadPlayer rad_player;
extern RadChannel rad_channels[9];

bool rad_load(const uint8_t* module);
void rad_tick();
bool rad_next_order();
void rad_update_effects();
uint16_t rad_get_pitch(uint8_t channel);
void rad_set_pitch(uint8_t channel, uint16_t pitch);
void rad_load_instrument(uint8_t channel, uint8_t instrument);
void rad_set_volume(uint8_t channel, uint8_t volume);
