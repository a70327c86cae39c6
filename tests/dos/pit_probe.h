// PIT channel 0 as the DOS probes time with it: mode 2 with divisor 0 keeps the BIOS
// tick at its rate while the count falls by one every PIT input tick (1,193,182 a
// second), so the difference of two reads is the time between them.
#pragma once

#include <cstdint>

#include "pc/pc.h"

constexpr uint16_t PitCommand = 0x43;
constexpr uint16_t PitChannel0 = 0x40;
constexpr uint8_t PitMode2 = 0x34, PitMode3 = 0x36;  // channel 0, low then high byte

// Channel 0 in the given mode (PitMode2 or PitMode3), divisor 0.
inline void pit_mode(uint8_t command) {
    pc::disable_interrupts();
    pc::out8(PitCommand, command);
    pc::out8(PitChannel0, 0);
    pc::out8(PitChannel0, 0);
    pc::enable_interrupts();
}

// Channel 0's count, latched.
inline uint16_t pit_count() {
    pc::disable_interrupts();
    pc::out8(PitCommand, 0x00);
    uint16_t low = pc::in8(PitChannel0);
    uint16_t high = pc::in8(PitChannel0);
    pc::enable_interrupts();
    return static_cast<uint16_t>(high << 8 | low);
}
