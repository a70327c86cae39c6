// The driver's flags and counters, set during start-up.
#pragma once

#include <cstdint>

extern uint8_t turbo_mode;
extern uint8_t skip_adlib_detection;
extern uint8_t adlib_present;
extern uint8_t frame_counter;
extern uint8_t morph_phase;
