// The RAD 1.0 module player: loader, sequencing, instruments, pitch and effects.
#pragma once

#include <cstdint>

#include "music/rad_format.h"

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

// F-numbers of the note values 1..12 (C sharp up to the next C), a semitone apart.
extern const uint16_t FNumberTable[12];
// The modulator's 20h-group register of channels 0..8; the carrier's is 3 above it.
extern const uint8_t OperatorTable[9];

// Linear pitch: block x 344 + F-number - 342. Block 0 with F-number 342 up to block 7
// with F-number 685 is the usable range; rad_set_pitch holds every pitch inside it.
constexpr uint16_t RadOctaveSteps = 344;
constexpr uint16_t RadFnumBase = 342;
constexpr uint16_t RadPitchMax = 2751;

// What rad_play_note reports when its entry asks for no pattern break; otherwise it
// reports the target line, 0..63.
constexpr uint8_t RadNoBreak = 0xFF;

// True once rad_load has accepted a module. Before that (or after a refused module)
// the player state describes nothing, and the timer leaves the player alone.
inline bool rad_has_module() { return rad_player.module != nullptr; }

bool rad_load(const uint8_t* module);
void rad_tick();
bool rad_next_order();
// One channel entry of a line. A note value of 0, 13 or 14 in a non-zero note byte has
// no F-number: the channel is keyed off and the instrument loaded as for any note, and
// it stays keyed off, like the key-off note 15. The effect applies as always.
uint8_t rad_play_note(uint8_t channel, uint8_t note, uint8_t inst_effect, uint8_t parameter);
void rad_update_effects();
uint16_t rad_get_pitch(uint8_t channel);
// A pitch above RadPitchMax is written as RadPitchMax, so the block never spills into
// the key-on bit. A pitch slide stops at 0 and at RadPitchMax.
void rad_set_pitch(uint8_t channel, uint16_t pitch);
void rad_load_instrument(uint8_t channel, uint8_t instrument);
void rad_set_volume(uint8_t channel, uint8_t volume);
