// Input status 1 from the 400-line timing: where the retrace pulse and the blanking
// fall in a refresh of 449 lines of 800 dots.
#include "pc/emu/vga.h"

namespace emu {

uint8_t Vga::status(Nanos now) {
    uint64_t scaled = now * kLineDenominator;
    uint64_t line = scaled / kLineNumerator;
    uint64_t dot = (scaled % kLineNumerator) * kDotsPerLine / kLineNumerator;
    uint64_t in_frame = line % kLinesPerFrame;
    uint8_t value = 0;
    if (in_frame >= kRetraceFirstLine && in_frame < kRetraceEndLine) {
        value |= 0x08;
    }
    if (in_frame >= kActiveLines || dot >= kActiveDots) {
        value |= 0x01;
    }
    return value;
}

// The status can change only where a line starts or its active dots end.
Nanos Vga::status_change_after(Nanos now) {
    uint64_t line = now * kLineDenominator / kLineNumerator;
    uint8_t value = status(now);
    for (uint64_t n = line; n < line + kLinesPerFrame + 1; ++n) {
        Nanos active_end = (n * kDotsPerLine + kActiveDots) * (kLineNumerator / kDotsPerLine);
        active_end = (active_end + kLineDenominator - 1) / kLineDenominator;
        for (Nanos t : {active_end, vga_line_start(n + 1)}) {
            if (t > now && status(t) != value) {
                return t;
            }
        }
    }
    return now;
}

}  // namespace emu
