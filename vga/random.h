// The one pseudo-random source: multiplicative congruential, modulo 65537, seeded
// from the BIOS tick counter.
#pragma once

#include <cstdint>

extern uint16_t random_state;  // 0: take a fresh seed from the clock before the next step

uint16_t random_below(uint16_t range);
