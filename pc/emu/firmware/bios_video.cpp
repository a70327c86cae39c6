// INT 10h: mode set, cursor, the write-string function and the display combination,
// with the teletype rules (CR, LF, BS, BEL, wrapping and scrolling) that DOS output
// uses too. Characters are written to the text mode's pages only; in mode 13h the
// cursor moves but nothing is drawn.
#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

constexpr uint16_t kMode = 0x49;
constexpr uint16_t kColumns = 0x4A;
constexpr uint16_t kPageSize = 0x4C;
constexpr uint16_t kPageOffset = 0x4E;
constexpr uint16_t kCursorPositions = 0x50;  // eight pages of (column, row)
constexpr uint16_t kCursorType = 0x60;
constexpr uint16_t kActivePage = 0x62;
constexpr uint16_t kRowsMinusOne = 0x84;
constexpr uint16_t kCharHeight = 0x85;
constexpr uint8_t kRows = 25;
constexpr uint32_t kTextBase = 0xB8000;

}  // namespace

// Bit 7 of the mode number (keep display memory) is ignored: memory is cleared.
void Machine::Impl::video_set_mode(uint8_t mode) {
    const VgaMode* d = vga_mode_find(mode & 0x7F);
    if (!d) return;
    vga.set_mode(*d);
    ram[0x400 + kMode] = d->mode;
    bda16_set(kColumns, d->columns);
    bda16_set(kPageSize, d->page_size);
    bda16_set(kPageOffset, 0);
    for (int i = 0; i < 16; ++i) {
        ram[0x400 + kCursorPositions + i] = 0;
    }
    bda16_set(kCursorType, d->cursor_type);
    ram[0x400 + kActivePage] = 0;
    ram[0x400 + kRowsMinusOne] = kRows - 1;
    ram[0x400 + kCharHeight] = d->char_height;
}

void Machine::Impl::video_set_cursor(uint8_t page, uint8_t row, uint8_t column) {
    page &= 7;
    ram[0x400 + kCursorPositions + page * 2] = column;
    ram[0x400 + kCursorPositions + page * 2 + 1] = row;
    if (page == ram[0x400 + kActivePage] && vga.mode() == 0x03) {
        uint16_t at = static_cast<uint16_t>(bda16(kPageOffset) / 2 + row * bda16(kColumns) + column);
        vga.crtc.cursor_location_set(at);
    }
}

void Machine::Impl::video_get_cursor(uint8_t page, uint8_t* row, uint8_t* column) const {
    page &= 7;
    *column = ram[0x400 + kCursorPositions + page * 2];
    *row = ram[0x400 + kCursorPositions + page * 2 + 1];
}

namespace {

uint32_t cell_address(uint8_t page, uint8_t row, uint8_t column, uint16_t columns) {
    return kTextBase + page * 0x1000u + (row * columns + column) * 2u;
}

}  // namespace

void Machine::Impl::video_scroll_up(uint8_t page, uint8_t attribute) {
    if (vga.mode() != 0x03) {
        return;
    }
    uint16_t columns = bda16(kColumns);
    for (uint8_t row = 0; row + 1 < kRows; ++row) {
        for (uint8_t col = 0; col < columns; ++col) {
            uint32_t to = cell_address(page, row, col, columns);
            uint32_t from = cell_address(page, static_cast<uint8_t>(row + 1), col, columns);
            mem_write(to, mem_read(from));
            mem_write(to + 1, mem_read(from + 1));
        }
    }
    for (uint8_t col = 0; col < columns; ++col) {
        uint32_t at = cell_address(page, kRows - 1, col, columns);
        mem_write(at, ' ');
        mem_write(at + 1, attribute);
    }
}

namespace {

struct Cursor {
    uint8_t row;
    uint8_t column;
};

}  // namespace

// The teletype's handling of one character; `attribute` < 0 keeps the cell's own.
static void teletype(Machine::Impl& m, uint8_t page, Cursor& c, uint8_t ch, int attribute) {
    uint16_t columns = m.bda16(kColumns);
    auto line_feed = [&] {
        if (c.row + 1 < kRows) {
            ++c.row;
            return;
        }
        // The new bottom line takes the attribute under the cursor.
        uint8_t under = m.vga.mode() == 0x03 ? m.mem_read(cell_address(page, c.row, c.column, columns) + 1) : 0x07;
        m.video_scroll_up(page, under);
    };
    switch (ch) {
        case 0x07:  // bell: no picture
            return;
        case 0x08:
            if (c.column > 0) {
                --c.column;
            }
            return;
        case 0x0A: line_feed(); return;
        case 0x0D: c.column = 0; return;
        default: break;
    }
    if (m.vga.mode() == 0x03) {
        uint32_t at = cell_address(page, c.row, c.column, columns);
        m.mem_write(at, ch);
        if (attribute >= 0) {
            m.mem_write(at + 1, static_cast<uint8_t>(attribute));
        }
    }
    if (c.column + 1 >= columns) {  // wrap: the line feed sees the cell just written
        line_feed();
        c.column = 0;
    } else {
        ++c.column;
    }
}

void Machine::Impl::video_teletype(uint8_t ch) {
    uint8_t page = ram[0x400 + kActivePage] & 7;
    Cursor c{};
    video_get_cursor(page, &c.row, &c.column);
    teletype(*this, page, c, ch, -1);
    video_set_cursor(page, c.row, c.column);
}

// AH=13h with AL=3: every cell carries its attribute, the cursor ends after the string.
void Machine::Impl::video_write_cells(uint8_t page, uint8_t row, uint8_t column, const uint8_t* cells, uint16_t count) {
    page &= 7;
    Cursor c{row, column};
    for (uint16_t i = 0; i < count; ++i) {
        teletype(*this, page, c, cells[i * 2], cells[i * 2 + 1]);
    }
    video_set_cursor(page, c.row, c.column);
}

uint8_t Machine::Impl::video_display_combination() const { return config.video == VideoCard::vga ? 0x1A : 0x00; }

}  // namespace emu
