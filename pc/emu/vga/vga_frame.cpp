// One displayed refresh: the CRTC's scan of display memory as it stands when the active
// period ends, drawn into palette indices, with the DAC beside them.
#include <cstring>

#include "formats/dac_colour.h"
#include "pc/emu/firmware/font.h"
#include "pc/emu/vga/vga.h"

namespace emu {

namespace {

constexpr uint64_t kCursorBlinkFrames = 8;  // the cursor toggles every 8 refreshes
constexpr uint64_t kCharBlinkFrames = 16;   // blinking characters every 16

uint32_t crtc_start(const Vga& v) { return v.crtc.start_address(); }
uint32_t crtc_stride(const Vga& v) { return v.crtc.offset() * 2; }

uint32_t crtc_display_lines(const Vga& v) { return v.crtc.vertical_display_end() + 1; }

uint32_t crtc_scan_lines_per_row(const Vga& v) { return (v.crtc.max_scan_line() + 1) * (v.crtc.double_scan() ? 2 : 1); }

// The CRTC's address counter to a plane offset: doubleword, byte or word addressing.
uint32_t crtc_address(const Vga& v, uint32_t counter) {
    counter &= 0xFFFF;
    if (v.crtc.doubleword_mode()) {
        return ((counter << 2) | (counter >> 14)) & 0xFFFF;
    }
    if (v.crtc.byte_mode()) {
        return counter;
    }
    uint32_t wrap_bit = v.crtc.address_wrap_bit15() ? (counter >> 15) & 1 : (counter >> 13) & 1;
    return ((counter << 1) | wrap_bit) & 0xFFFF;
}

// A 4-bit text colour through the attribute controller's palette to a DAC index.
uint8_t ac_colour(const Vga& v, uint8_t colour) {
    uint8_t p = v.ac[colour & v.ac.colour_plane_enable()];
    uint8_t high = static_cast<uint8_t>((v.ac.colour_select() & 0x0C) << 4);
    if (v.ac.palette_bits_5_4_select()) {
        return static_cast<uint8_t>((p & 0x0F) | ((v.ac.colour_select() & 0x03) << 4) | high);
    }
    return static_cast<uint8_t>((p & 0x3F) | high);
}

// Each character clock fetches one address and shows its byte from all four planes.
void draw_graphics_256(const Vga& v, Frame& f) {
    f.width = static_cast<int>((v.crtc.horizontal_display_end() + 1) * 4);
    f.height = static_cast<int>(crtc_display_lines(v) / crtc_scan_lines_per_row(v));
    f.pixels.resize(static_cast<size_t>(f.width) * f.height);
    const uint32_t start = crtc_start(v);
    const uint32_t stride = crtc_stride(v);
    const uint32_t clocks = static_cast<uint32_t>(f.width) / 4;
    // Doubleword addressing with every bit of the pel mask: a row is a run of the
    // chain-4 view as long as its counters stay below the wrap at 16K.
    const bool linear_rows = v.crtc.doubleword_mode() && v.dac.pel_mask == 0xFF;
    uint8_t* out = f.pixels.data();
    for (int y = 0; y < f.height; ++y) {
        uint32_t row = start + static_cast<uint32_t>(y) * stride;
        if (linear_rows && (row & 0xFFFF) + clocks <= 0x4000) {
            std::memcpy(out, v.chain4() + ((row & 0xFFFF) << 2), clocks * 4);
            out += clocks * 4;
            continue;
        }
        for (uint32_t c = 0; c < clocks; ++c) {
            uint32_t at = crtc_address(v, row + c);
            for (uint32_t plane = 0; plane < 4; ++plane) {
                *out++ = static_cast<uint8_t>(v.plane(plane, at) & v.dac.pel_mask);
            }
        }
    }
}

// What one text cell shows, worked out once for its 16 lines.
struct CellLook {
    uint8_t ch;
    uint8_t fg;
    uint8_t bg;
    bool hidden;  // a blinking character in its off phase
    bool cursor;  // the cursor sits in this cell and is shown
};

void draw_text(const Vga& v, uint64_t frame_number, Frame& f) {
    const uint32_t columns = v.crtc.horizontal_display_end() + 1u;
    const uint32_t cell_height = v.crtc.max_scan_line() + 1;
    const uint32_t cell_width = v.seq.eight_dot_cells() ? 8 : 9;
    const uint32_t lines = crtc_display_lines(v);
    f.width = static_cast<int>(columns * cell_width);
    f.height = static_cast<int>(lines);
    f.pixels.resize(static_cast<size_t>(f.width) * f.height);

    const bool blink = v.ac.blink();
    const bool blink_off = (frame_number / kCharBlinkFrames) & 1;
    const bool line_graphics = v.ac.line_graphics();
    const bool cursor_on = !v.crtc.cursor_disabled() && !((frame_number / kCursorBlinkFrames) & 1);
    const uint32_t cursor_at = v.crtc.cursor_location();
    const uint32_t cursor_first = v.crtc.cursor_start();
    const uint32_t cursor_last = v.crtc.cursor_end();
    const uint32_t start = crtc_start(v);
    const uint32_t stride = crtc_stride(v);

    std::vector<CellLook> row_cells(columns);
    for (uint32_t y = 0; y < lines; ++y) {
        uint32_t row = y / cell_height;
        uint32_t line = y % cell_height;
        if (line == 0) {
            for (uint32_t col = 0; col < columns; ++col) {
                uint32_t counter = start + row * stride + col;
                uint32_t at = crtc_address(v, counter);
                uint8_t attr = v.plane(1, at);
                row_cells[col] = CellLook{
                    v.plane(0, at), static_cast<uint8_t>(ac_colour(v, attr & 0x0F) & v.dac.pel_mask),
                    static_cast<uint8_t>(ac_colour(v, blink ? (attr >> 4) & 0x07 : attr >> 4) & v.dac.pel_mask),
                    blink && (attr & 0x80) && blink_off, cursor_on && (counter & 0xFFFF) == cursor_at};
            }
        }
        uint8_t* out = f.pixels.data() + static_cast<size_t>(y) * f.width;
        for (const CellLook& cell : row_cells) {
            uint32_t bits = (line < 16 && !cell.hidden) ? kCp437Font[cell.ch][line] : 0;
            uint32_t ninth = (line_graphics && cell.ch >= 0xC0 && cell.ch <= 0xDF) ? bits & 1 : 0;
            if (cell.cursor && line >= cursor_first && line <= cursor_last) {
                bits = 0xFF;
                ninth = 1;
            }
            for (uint32_t px = 0; px < 8; ++px) {
                *out++ = ((bits >> (7 - px)) & 1) ? cell.fg : cell.bg;
            }
            if (cell_width == 9) {
                *out++ = ninth ? cell.fg : cell.bg;
            }
        }
    }
}

}  // namespace

Vga::DrawnFrom Vga::drawn_from(const Frame* into) const {
    DrawnFrom from;
    from.into = into;
    if (!ac.graphics()) {
        from.phases = static_cast<uint8_t>(((refresh_number_ / kCursorBlinkFrames) & 1) |
                                           ((refresh_number_ / kCharBlinkFrames) & 1) << 1);
    }
    from.crtc = crtc.regs;
    from.ac = ac.regs;
    from.seq = seq.regs;
    from.pel_mask = dac.pel_mask;
    return from;
}

void Vga::refresh(Frame* frame) {
    if (frame) {
        frame->number = refresh_number_;
        frame->time = next_refresh_;
        frame->mode = mode_;
        // A still screen (the start-up prompt's text between the cursor's blinks) is not
        // drawn again.
        DrawnFrom from = drawn_from(frame);
        if (memory_changed_ || !(from == drawn_)) {
            if (ac.graphics()) {
                draw_graphics_256(*this, *frame);
            } else {
                draw_text(*this, refresh_number_, *frame);
            }
            frame->drawn = refresh_number_;
            drawn_ = from;
            memory_changed_ = false;
        }
        for (size_t i = 0; i < 256; ++i) {
            for (size_t c = 0; c < 3; ++c) {
                frame->palette[i * 3 + c] = formats::dac_to_8bit(dac[i][c]);
            }
        }
    }
    ++refresh_number_;
    next_refresh_ = vga_line_start(refresh_number_ * kLinesPerFrame + kActiveLines);
}

}  // namespace emu
