// Block moves within the program's own memory (display memory goes through pc/). The
// compiler turns these into calls to memcpy and memset, which the DOS build makes
// 32-bit string moves.
#pragma once

#include <cstdint>

inline void block_copy(uint8_t* to, const uint8_t* from, uint16_t count) {
    __builtin_memcpy(to, from, count);
}

inline void block_fill(uint8_t* to, uint8_t value, uint16_t count) {
    __builtin_memset(to, value, count);
}
