// Input status 1 from the 400-line timing: where the retrace pulse and the blanking
// fall in a refresh of 449 lines of 800 dots.
#include "pc/emu/vga/vga.h"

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

// Within a refresh the status changes where an active line's display ends (bit 0 set),
// where the next active line begins (cleared), where the retrace pulse begins and ends
// (bit 3), and where the next refresh's first line begins.
uint8_t Vga::status_span(Nanos now, Nanos* until) {
    const uint64_t line = now * kLineDenominator / kLineNumerator;
    const uint64_t in_frame = line % kLinesPerFrame;
    const uint64_t frame_line = line - in_frame;
    if (in_frame < kActiveLines) {
        const Nanos active_end =
            ((line * kDotsPerLine + kActiveDots) * (kLineNumerator / kDotsPerLine) + kLineDenominator - 1) /
            kLineDenominator;
        if (now < active_end) {
            *until = active_end;
            return 0x00;
        }
        *until =
            in_frame + 1 < kActiveLines ? vga_line_start(line + 1) : vga_line_start(frame_line + kRetraceFirstLine);
        return 0x01;
    }
    if (in_frame < kRetraceFirstLine) {
        *until = vga_line_start(frame_line + kRetraceFirstLine);
        return 0x01;
    }
    if (in_frame < kRetraceEndLine) {
        *until = vga_line_start(frame_line + kRetraceEndLine);
        return 0x09;
    }
    *until = vga_line_start(frame_line + kLinesPerFrame);
    return 0x01;
}

Nanos Vga::status_change_after(Nanos now) {
    Nanos until = 0;
    status_span(now, &until);
    return until;
}

}  // namespace emu
