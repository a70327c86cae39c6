// Input status 1 from the 400-line timing: where the retrace pulse and the blanking
// fall in a refresh of 449 lines of 800 dots.
#include <algorithm>

#include "pc/emu/vga/vga.h"

namespace emu {

namespace {

// The line a time falls in, where it lies in its refresh, and the refresh's first line.
struct LinePlace {
    uint64_t line;
    uint64_t in_frame;
    uint64_t frame_line;
};

LinePlace line_place(Nanos now) {
    const uint64_t line = now * kLineDenominator / kLineNumerator;
    const uint64_t in_frame = line % kLinesPerFrame;
    return {line, in_frame, line - in_frame};
}

// The first nanosecond of line `line`'s blanking (its display period's end).
Nanos active_end(uint64_t line) {
    return ((line * kDotsPerLine + kActiveDots) * (kLineNumerator / kDotsPerLine) + kLineDenominator - 1) /
           kLineDenominator;
}

bool in_retrace(uint64_t in_frame) { return in_frame >= kRetraceFirstLine && in_frame < kRetraceEndLine; }

// The first time at or after `now` at which the status reads 00h (display), 01h
// (blanking outside the retrace) and 09h (the retrace).
Nanos display_from(Nanos now) {
    const LinePlace p = line_place(now);
    if (p.in_frame < kActiveLines && now < active_end(p.line)) return now;
    return vga_line_start(p.in_frame + 1 < kActiveLines ? p.line + 1 : p.frame_line + kLinesPerFrame);
}

Nanos blanking_from(Nanos now) {
    const LinePlace p = line_place(now);
    if (p.in_frame < kActiveLines) return std::max(now, active_end(p.line));
    return in_retrace(p.in_frame) ? vga_line_start(p.frame_line + kRetraceEndLine) : now;
}

Nanos retrace_from(Nanos now) {
    const LinePlace p = line_place(now);
    if (p.in_frame < kRetraceFirstLine) return vga_line_start(p.frame_line + kRetraceFirstLine);
    if (p.in_frame < kRetraceEndLine) return now;
    return vga_line_start(p.frame_line + kLinesPerFrame + kRetraceFirstLine);
}

// Every value the status takes, and where it next begins.
struct StatusValue {
    uint8_t value;
    Nanos (*from)(Nanos);
};
constexpr StatusValue kStatusValues[] = {{0x00, display_from}, {0x01, blanking_from}, {0x09, retrace_from}};

}  // namespace

uint8_t Vga::status(Nanos now) {
    uint64_t scaled = now * kLineDenominator;
    uint64_t line = scaled / kLineNumerator;
    uint64_t dot = (scaled % kLineNumerator) * kDotsPerLine / kLineNumerator;
    uint64_t in_frame = line % kLinesPerFrame;
    uint8_t value = 0;
    if (in_retrace(in_frame)) {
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
    const LinePlace p = line_place(now);
    if (p.in_frame < kActiveLines) {
        if (now < active_end(p.line)) {
            *until = active_end(p.line);
            return 0x00;
        }
        *until = p.in_frame + 1 < kActiveLines ? vga_line_start(p.line + 1)
                                               : vga_line_start(p.frame_line + kRetraceFirstLine);
        return 0x01;
    }
    if (p.in_frame < kRetraceFirstLine) {
        *until = vga_line_start(p.frame_line + kRetraceFirstLine);
        return 0x01;
    }
    if (p.in_frame < kRetraceEndLine) {
        *until = vga_line_start(p.frame_line + kRetraceEndLine);
        return 0x09;
    }
    *until = vga_line_start(p.frame_line + kLinesPerFrame);
    return 0x01;
}

Nanos Vga::status_change_after(Nanos now) {
    Nanos until = 0;
    status_span(now, &until);
    return until;
}

// The same pieces of a refresh as status_span, seen from their ends: the blanking from
// the last active line's end to the retrace is one.
Nanos Vga::status_since(Nanos now) {
    const LinePlace p = line_place(now);
    if (p.in_frame < kActiveLines) {
        const Nanos end = active_end(p.line);
        return now < end ? vga_line_start(p.line) : end;
    }
    if (p.in_frame < kRetraceFirstLine) return active_end(p.frame_line + kActiveLines - 1);
    if (p.in_frame < kRetraceEndLine) return vga_line_start(p.frame_line + kRetraceFirstLine);
    return vga_line_start(p.frame_line + kRetraceEndLine);
}

Nanos Vga::status_reach(Nanos now, uint8_t mask, uint8_t value) {
    Nanos at = kNever;
    for (const StatusValue& s : kStatusValues) {
        if ((s.value & mask) == value) at = std::min(at, s.from(now));
    }
    return at;
}

}  // namespace emu
