// OPL2 access and AdLib detection.
#pragma once

#include <cstdint>

extern uint16_t opl_port;

void opl_write(uint8_t reg, uint8_t value);
void opl_reset();
bool adlib_detect();
