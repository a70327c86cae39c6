// Channel 0 of the interval timer: the music rate and the BIOS rate.
#include "music/timer.h"

#include "pc/pc.h"

namespace {

constexpr uint32_t PitInputHz = 1193180;
constexpr uint16_t PitCommandPort = 0x43;
constexpr uint16_t PitChannel0Port = 0x40;
constexpr uint8_t PitChannel0SquareWave = 0x36;  // channel 0, low then high byte, mode 3

void pit_load_divisor(uint16_t divisor) {
    pc::out8(PitCommandPort, PitChannel0SquareWave);
    pc::out8(PitChannel0Port, static_cast<uint8_t>(divisor & 0xFF));
    pc::out8(PitChannel0Port, static_cast<uint8_t>(divisor >> 8));
}

}  // namespace

void pit_set_rate(uint16_t rate_hz) {
    uint16_t divisor = static_cast<uint16_t>(PitInputHz / rate_hz);
    pit_load_divisor(divisor);
    timer_divisor = divisor;
    bios_tick_accumulator = 0;
}

// Divisor 0 counts 65536: the BIOS's 18.2 Hz.
void pit_restore() { pit_load_divisor(0); }
