// Reading the module in place: the helpers the loader and the sequencer share.
#pragma once

#include <cstdint>

#include "music/rad.h"

inline uint8_t rad_module_byte(uint16_t offset) { return rad_player.module[offset]; }

inline uint16_t rad_module_word(uint16_t offset) {
    return static_cast<uint16_t>(rad_player.module[offset] | (rad_player.module[offset + 1] << 8));
}

// Module offset of the pattern's first stored line; 0 when it holds no lines.
inline uint16_t rad_pattern_start(uint8_t pattern) {
    return rad_module_word(static_cast<uint16_t>(rad_player.pattern_table + 2 * pattern));
}
