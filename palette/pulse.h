// The pulsing yellow of palette entry 6 and its lens twin, entry 134.
#pragma once

#include <cstdint>

extern uint8_t pulse_falling;

void opening_pulse_step();
void fade_in_pulse_step();
void pulse_step();
void fade_out_pulse_step();
