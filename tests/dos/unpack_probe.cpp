// UNPKPRB.EXE: the intro behind a front that times its own start, for the time a packed
// executable takes to unpack (tests/dos/unpack_time.py). The program is linked with
// --wrap=dos_program, so its image is the intro's with this front added.
//
//   UNPKPRB /M   puts PIT channel 0 in mode 2 (divisor 0, the BIOS rate) and leaves
//                the BIOS tick count and the PIT count in the intra-application
//                area at 0040:00F0 for the next program
//   UNPKPRB      prints the PIT ticks since that mark and puts the timer back in mode 3
//   UNPKPRB /S   runs the show
#include <cstdint>

#include "pc/pc.h"
#include "tests/dos/pit_probe.h"

extern "C" void __real_dos_program();

namespace {

constexpr uint16_t BiosData = 0x0040;
constexpr uint16_t MarkTicks = 0x00F0, MarkCount = 0x00F2;

// The tick count and the PIT count of one moment: read again when a tick fell between.
void now(uint16_t* ticks, uint16_t* count) {
    do {
        *ticks = pc::bios_ticks_low();
        *count = pit_count();
    } while (pc::bios_ticks_low() != *ticks);
}

char option() {
    const uint8_t length = pc::psp_byte(0x80);
    for (uint8_t i = 0; i + 1 < length; ++i)
        if (pc::psp_byte(0x81 + i) == '/') return static_cast<char>(pc::psp_byte(0x82 + i) & ~0x20);
    return 0;
}

void print_number(uint32_t value) {
    static char line[] = "pit_ticks ..........\n\r$";
    char* digits = line + 10;
    for (int i = 9; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    pc::dos_print(line);
}

}  // namespace

extern "C" void __wrap_dos_program() {
    uint16_t ticks, count;
    now(&ticks, &count);
    const char o = option();
    if (o == 'S') {
        __real_dos_program();
    } else if (o == 'M') {
        pit_mode(PitMode2);
        now(&ticks, &count);
        pc::poke16(BiosData, MarkTicks, ticks);
        pc::poke16(BiosData, MarkCount, count);
    } else {
        const uint16_t mark_ticks = pc::peek16(BiosData, MarkTicks), mark_count = pc::peek16(BiosData, MarkCount);
        const uint32_t elapsed = static_cast<uint16_t>(ticks - mark_ticks) * 65536u + mark_count - count;
        pit_mode(PitMode3);
        print_number(elapsed);
    }
}
