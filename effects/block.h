// Block moves within the program's own memory (display memory goes through pc/). The
// compiler turns these into calls to memcpy and memset, which the DOS build makes
// 32-bit string moves.
#pragma once

#include <cstdint>

inline void block_copy(uint8_t* to, const uint8_t* from, uint16_t count) { __builtin_memcpy(to, from, count); }

inline void block_fill(uint8_t* to, uint8_t value, uint16_t count) { __builtin_memset(to, value, count); }

// A short run of whole 32-bit words, as register moves rather than a call.
template <uint16_t Words>
inline void block_copy_words(uint8_t* to, const uint8_t* from) {
#pragma GCC unroll 8
    for (uint16_t i = 0; i < Words; ++i) {
        uint32_t word;
        __builtin_memcpy(&word, from + 4 * i, 4);
        __builtin_memcpy(to + 4 * i, &word, 4);
    }
}
