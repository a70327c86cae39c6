// One BIOS or DOS interrupt call with the registers it reads and returns.
#pragma once

#include <cstdint>

namespace dos {

// The BIOS keeps only the 16-bit halves it documents, so every register is passed
// whole and taken back whole. `segment` goes to ES (or to DS for `data_service`
// calls), `pointer` to BP.
struct Registers {
    uint32_t ax = 0;
    uint32_t bx = 0;
    uint32_t cx = 0;
    uint32_t dx = 0;
    uint32_t segment = 0;
    uint32_t pointer = 0;
};

template <uint8_t Vector>
inline void service(Registers& r) {
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%es\n\t"
        "movw %%si, %%es\n\t"
        "movw %%di, %%bp\n\t"
        "int %[vector]\n\t"
        "popw %%es\n\t"
        "popl %%ebp"
        : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.segment), "+D"(r.pointer)
        : [vector] "i"(Vector)
        : "memory", "cc");
}

// The same with `segment` in DS (DOS takes its strings at DS:DX).
template <uint8_t Vector>
inline void data_service(Registers& r) {
    asm volatile(
        "pushw %%ds\n\t"
        "movw %%si, %%ds\n\t"
        "int %[vector]\n\t"
        "popw %%ds"
        : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.segment), "+D"(r.pointer)
        : [vector] "i"(Vector)
        : "memory", "cc");
}

}  // namespace dos
