// Shared by the real-mode implementation of pc/pc.h: where the program sits in memory.
//
// The whole program is one flat block: code, data and stack share one segment base
// (the load segment), and every C++ pointer is an offset from that base. Offsets
// above 64 KB work because the start-up code raised the data segment limits.
#pragma once

#include <cstdint>

extern "C" {
// Set by the entry code before any C++ runs.
extern uint16_t dos_image_segment;  // the program's own segment (CS = DS = ES = SS)
extern uint16_t dos_psp_segment;    // the program segment prefix
}

namespace dos {

// A real-mode segment:offset that reaches the byte at a program pointer, for the
// services that take one (DS:DX, ES:BP).
struct RealAddress {
    uint16_t segment;
    uint16_t offset;
};

inline RealAddress real_address(const void* pointer) {
    uint32_t flat = reinterpret_cast<uint32_t>(pointer);
    return {static_cast<uint16_t>(dos_image_segment + (flat >> 4)), static_cast<uint16_t>(flat & 0x0F)};
}

}  // namespace dos
