// The 50 Hz music interrupt on vector 08h.
#pragma once

#include <cstdint>

#include "pc/pc.h"

extern pc::FarPtr old_timer_vector;
extern uint16_t timer_divisor;
extern uint16_t bios_tick_accumulator;

void timer_start();
void timer_stop();
void pit_set_rate(uint16_t rate_hz);
void pit_restore();
void timer_handler();
