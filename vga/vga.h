// Register-level VGA operations shared by the driver and the palette work.
#pragma once

#include <cstdint>

void wait_retrace();
void dac_read(uint8_t first_entry, uint8_t* destination, uint16_t byte_count);
void dac_write(const uint8_t* source, uint16_t byte_count);
void dac_set_all_white();
void hide_cursor();
void copy_picture_to_screen();
