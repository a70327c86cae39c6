// VECPROBE.EXE: reports the INT 08h vector and the highest count that PIT channel 0
// reaches, so a DOS session can check that a program left the timer as it found it.
//
// In mode 3 the counter runs down from its divisor twice a period, so the highest
// count read back over a few periods is just below the divisor: near FFFFh at the
// BIOS rate (divisor 0, that is 65536), near 5D36h at 50 Hz. With /50 the probe sets
// the music rate itself first (and puts the BIOS rate back afterwards), which shows
// that the measurement tells the two apart. With /W it only waits for a key (so a
// test can photograph the screen a program left behind). With /P it takes the entry
// code's path for a processor older than a 386, which a 386 never takes by itself.
#include <cstdint>

#include "pc/pc.h"

namespace {

constexpr uint16_t TimerVector = 0x08 * 4;
constexpr uint16_t PitCommand = 0x43;
constexpr uint16_t PitChannel0 = 0x40;
constexpr uint16_t MusicDivisor = 23863;
constexpr int BiosTicksWatched = 4;

char report[] = "INT 08h ....:....\n\rPIT 0 top ....\n\r$";
constexpr int VectorSegmentAt = 8;
constexpr int VectorOffsetAt = 13;
constexpr int TopAt = 29;

void put_hex(int at, uint16_t value) {
    for (int i = 0; i < 4; ++i) {
        uint8_t digit = (value >> (12 - 4 * i)) & 0x0F;
        report[at + i] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
    }
}

void pit_load(uint16_t divisor) {
    pc::disable_interrupts();
    pc::out8(PitCommand, 0x36);
    pc::out8(PitChannel0, static_cast<uint8_t>(divisor));
    pc::out8(PitChannel0, static_cast<uint8_t>(divisor >> 8));
    pc::enable_interrupts();
}

uint16_t pit_read() {
    pc::disable_interrupts();
    pc::out8(PitCommand, 0x00);  // latch channel 0
    uint16_t low = pc::in8(PitChannel0);
    uint16_t high = pc::in8(PitChannel0);
    pc::enable_interrupts();
    return static_cast<uint16_t>(high << 8 | low);
}

uint16_t pit_highest_count() {
    uint16_t highest = 0;
    for (int seen = 0; seen < BiosTicksWatched; ++seen) {
        uint16_t tick = pc::bios_ticks_low();
        while (pc::bios_ticks_low() == tick) {
            uint16_t count = pit_read();
            if (count > highest) highest = count;
        }
    }
    return highest;
}

// True when the command tail holds `first` `second` right after a slash.
bool has_option(char first, char second) {
    uint8_t length = pc::psp_byte(0x80);
    for (uint8_t i = 0; i + 1 < length; ++i) {
        if (pc::psp_byte(0x81 + i) == '/' && pc::psp_byte(0x82 + i) == first &&
            (second == 0 || pc::psp_byte(0x83 + i) == second))
            return true;
    }
    return false;
}

}  // namespace

extern "C" void dos_program() {
    if (has_option('P', 0)) {
        asm volatile("pushfw\n\tpopw %%bx\n\tjmp dos_processor_error" : : : "ebx");
    }
    if (has_option('W', 0)) {
        pc::bios_key_wait();
        pc::dos_exit(0);
    }
    bool music_rate = has_option('5', '0');
    if (music_rate) pit_load(MusicDivisor);
    uint16_t top = pit_highest_count();
    if (music_rate) pit_load(0);
    put_hex(VectorSegmentAt, pc::peek16(0, TimerVector + 2));
    put_hex(VectorOffsetAt, pc::peek16(0, TimerVector));
    put_hex(TopAt, top);
    pc::dos_print(report);
    pc::dos_exit(0);
}
