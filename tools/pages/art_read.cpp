/*
 * Turns ANSI art or raw binary text into the end page's cells, a character byte and an attribute
 * byte each, row after row. Both readers first split off the SAUCE record and check it, then fill
 * a Screen: ansi_read moves a cursor through it as a terminal would, while bin_read puts each cell
 * straight in its place. page_of ends both, refusing art that is too tall and padding art that is
 * short. What the page cannot show throws a ToolError that names the place.
 */
#include "tools/pages/art_read.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"
#include "tools/pages/sauce_record.h"
#include "formats/content/text_pages.h"

namespace assettools {
namespace {

constexpr uint8_t Esc = 0x1B, Eof = 0x1A;
// The cell of an untouched screen: a space in light grey on black.
constexpr uint8_t Blank = 0x20, DefaultColour = 0x07;
// ANSI's colour numbers (red 1, green 2, blue 4) to the PC's (blue 1, green 2, red 4).
constexpr uint8_t AnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
// Counted from the ESC byte, so that a sequence without an end is refused early instead of
// swallowing the art after it.
constexpr size_t LongestSequence = 64;
// The cursor stops here going down: far enough to tell art that is too tall, near
// enough that no move makes the screen grow without bound.
constexpr int LowestRow = 99;

// At least four hex digits: byte 26 gives "offset 0x001A".
std::string offset_place(size_t at) {
    char s[32];
    std::snprintf(s, sizeof s, "offset 0x%04zX", at);
    return s;
}

const char* IceRefusal = "uses bright backgrounds (iCE colours); the end page shows attribute bit 7 as blinking";

// The SAUCE record's part: what it says of the width and the colours.
void check_record(const SauceSplit& split, uint8_t data_type, const std::string& file) {
    // The record is optional; without one the art itself is all there is to judge by.
    if (!split.record) return;
    const SauceRecord& r = *split.record;
    const std::string place = "SAUCE record";
    if (r.data_type != data_type)
        throw ToolError(file, place,
                        std::string("must describe ") + (data_type == SauceCharacter ? "character" : "binary text") +
                            " art (data type " + std::to_string(data_type) + "), is data type " +
                            std::to_string(r.data_type));
    // For binary text SAUCE keeps half the width in the file type byte, so 80 columns are stored
    // as 40. A width of 0 says nothing and is let through.
    const int width = data_type == SauceBinaryText ? r.file_type * 2 : r.width;
    if (width != 0 && width != PageColumns)
        throw ToolError(file, place, "art must be 80 columns wide, is " + std::to_string(width));
    if (r.flags & SauceIceColours) throw ToolError(file, place, IceRefusal);
}

// The terminal's state while art is read. The colours are kept in the PC's numbering, and `cells`
// grows only through reach, so its size tells how many rows the art touched.
struct Screen {
    std::vector<uint8_t> cells;  // rows of 80 cells, as many as the art reaches
    int x = 0, y = 0, saved_x = 0, saved_y = 0;
    bool wrap_pending = false;  // column 79 written: the next character starts a new row
    int fg = 7, bg = 0;
    bool bold = false, blink = false, reverse = false;

    // Bold yellow on blue (1;33;44) has f = 6 and b = 1, which gives 0x1E. Reverse swaps the two
    // colours, but bold stays with the foreground: the same cell reversed is 0x69.
    uint8_t attr() const {
        const int f = reverse ? bg : fg, b = reverse ? fg : bg;
        return static_cast<uint8_t>((blink ? 0x80 : 0) | (b << 4) | (bold ? 0x08 : 0) | f);
    }
    // Makes rows 0 to `row` exist, the new ones blank, and never shrinks: row 23 needs 24 * 160 =
    // 3840 bytes.
    void reach(int row) {
        const size_t need = static_cast<size_t>(row + 1) * PageColumns * 2;
        while (cells.size() < need) cells.insert(cells.end(), {Blank, DefaultColour});
    }
    // `col` must lie in 0 to 79, or the cell would land in another row. A zero byte is kept as a
    // space.
    void put(int row, int col, uint8_t ch, uint8_t colour) {
        reach(row);
        cells[2 * (row * PageColumns + col)] = ch == 0 ? Blank : ch;
        cells[2 * (row * PageColumns + col) + 1] = colour;
    }
    // The wrap waits for the next character, so a full row 23 does not by itself reach row 24, and
    // a line end after 80 characters goes down one row, not two.
    void print(uint8_t ch) {
        if (wrap_pending) {
            x = 0;
            y = std::min(LowestRow, y + 1);
            wrap_pending = false;
        }
        put(y, x, ch, attr());
        if (x == PageColumns - 1)
            wrap_pending = true;
        else
            ++x;
    }
    // Erased cells take the current attribute, background included, and count as reached rows like
    // printed ones.
    void erase(int row, int from, int to) {
        for (int c = from; c <= to; ++c) put(row, c, Blank, attr());
    }
};

// An omitted parameter, past the end or stored as -1, gives the fallback; a written 0 stays 0.
int param(const std::vector<int>& p, size_t i, int fallback) { return i < p.size() && p[i] >= 0 ? p[i] : fallback; }

// The codes apply from left to right, each on top of the state the earlier ones left. No
// parameters at all (ESC[m) means a reset, and so does an omitted one, which arrives as -1.
void sgr(Screen& s, const std::vector<int>& params, const std::string& file, size_t at) {
    const std::vector<int> list = params.empty() ? std::vector<int>{0} : params;
    for (int v : list) {
        if (v <= 0) {
            s.fg = 7, s.bg = 0, s.bold = s.blink = s.reverse = false;
        } else if (v == 1) {
            s.bold = true;
        } else if (v == 22) {
            s.bold = false;
        } else if (v == 5 || v == 6) {
            s.blink = true;
        } else if (v == 25) {
            s.blink = false;
        } else if (v == 7) {
            s.reverse = true;
        } else if (v == 27) {
            s.reverse = false;
        } else if (v >= 30 && v <= 37) {
            s.fg = AnsiToPc[v - 30];
        } else if (v == 39) {
            s.fg = 7;
        } else if (v >= 40 && v <= 47) {
            s.bg = AnsiToPc[v - 40];
        } else if (v == 49) {
            s.bg = 0;
        } else if (v >= 90 && v <= 97) {
            // A bright colour is its dark one plus bold: 93 gives 6 with bold, which attr makes
            // 14.
            s.fg = AnsiToPc[v - 90];
            s.bold = true;
        } else if (v == 38 || v == 48) {
            // Refused at the first number, since the ones after it are not codes of their own: in
            // 38;5;1 the 5 and 1 would otherwise turn on blink and bold.
            throw ToolError(file, offset_place(at),
                            "uses 256 or 24-bit colours; the end page has the 16 of the text mode");
        } else if (v >= 100 && v <= 107) {
            throw ToolError(file, offset_place(at), IceRefusal);
        }
        // Underline, faint, italic and font choices have no look in the text mode.
    }
}

// One control sequence from `at` (just past "ESC ["); returns where it ends.
size_t control(Screen& s, const std::vector<uint8_t>& b, size_t start, size_t end, const std::string& file) {
    // `start` is the ESC byte itself, the place the refusals name; the parameters begin two bytes
    // on.
    size_t at = start + 2;
    const bool is_private = at < end && (b[at] == '?' || b[at] == '=');
    if (is_private) ++at;
    std::vector<int> params;
    // -1 stands for a parameter without digits, to tell it from a written 0.
    int value = -1;
    for (; at < end; ++at) {
        const uint8_t c = b[at];
        if (c >= '0' && c <= '9') {
            // The cap keeps a long run of digits from overflowing the int.
            value = std::min(9999, (value < 0 ? 0 : value) * 10 + (c - '0'));
        } else if (c == ';') {
            params.push_back(value);
            value = -1;
        } else {
            break;
        }
        if (at - start > LongestSequence) break;
    }
    if (at >= end || at - start > LongestSequence)
        throw ToolError(file, offset_place(start), "escape sequence is cut short");
    // The last parameter has no ';' after it and is added here. ESC[5;H gives 5 and -1, so row 5
    // and the default column; ESC[m leaves the list empty.
    if (value >= 0 || !params.empty()) params.push_back(value);
    const uint8_t command = b[at];
    // A count of 0 moves by one, as an omitted count does.
    const int n = std::max(1, param(params, 0, 1));
    // A cursor move drops a waiting wrap, or the next character would go to the start of the
    // following row instead of the new place.
    const auto moved = [&] { s.wrap_pending = false; };
    switch (command) {
        case 'A': s.y = std::max(0, s.y - n), moved(); break;
        case 'B': s.y = std::min(LowestRow, s.y + n), moved(); break;
        case 'C': s.x = std::min(PageColumns - 1, s.x + n), moved(); break;
        case 'D': s.x = std::max(0, s.x - n), moved(); break;
        case 'H':
        case 'f':
            // Positions in the sequence count from 1, the cursor's from 0: 12;40 becomes y 11, x
            // 39. Larger numbers stop at row 99 and column 79.
            s.y = std::min(LowestRow + 1, std::max(1, param(params, 0, 1))) - 1;
            s.x = std::min(PageColumns, std::max(1, param(params, 1, 1))) - 1;
            moved();
            break;
        case 's': s.saved_x = s.x, s.saved_y = s.y; break;
        case 'u': s.x = s.saved_x, s.y = s.saved_y, moved(); break;
        case 'J': {
            const int mode = param(params, 0, 0);
            // Covers the whole page even where the art has not reached yet, and goes down to the
            // cursor if that stands lower.
            const int rows = std::max(PageRows, s.y + 1);
            for (int r = 0; r < rows; ++r) {
                // With the cursor at row 5, column 10, mode 0 clears row 5 from column 10 and the
                // rows below; mode 1 clears rows 0 to 4 and row 5 up to and including column 10.
                if ((mode == 0 && r < s.y) || (mode == 1 && r > s.y)) continue;
                const int from = (mode == 0 && r == s.y) ? s.x : 0;
                const int to = (mode == 1 && r == s.y) ? s.x : PageColumns - 1;
                s.erase(r, from, to);
            }
            // As ANSI.SYS does, a cleared screen puts the cursor home.
            if (mode == 2) s.x = s.y = 0, moved();
            break;
        }
        // Mode 0 clears from the cursor to the row's end, 1 from its start through the cursor,
        // others the whole row. The cursor and a waiting wrap stay as they are.
        case 'K': {
            const int mode = param(params, 0, 0);
            s.erase(s.y, mode == 0 ? s.x : 0, mode == 1 ? s.x : PageColumns - 1);
            break;
        }
        case 'm':
            if (is_private)
                throw ToolError(file, offset_place(start),
                                "escape sequence ESC[?...m is not one the end page can show");
            sgr(s, params, file, start);
            break;
        case 'h':
        case 'l':
            // Modes: only the bright-background one changes what the art looks like.
            if (is_private && param(params, 0, 0) == 33 && command == 'h')
                throw ToolError(file, offset_place(start), IceRefusal);
            break;
        default:
            throw ToolError(file, offset_place(start),
                            std::string("escape sequence ending in '") + static_cast<char>(command) +
                                "' is not one the end page can show");
    }
    // Just past the command byte, where ansi_read goes on.
    return at + 1;
}

// Art that reaches row 24 or below does not fit the page, whose 25th row is the DOS prompt's.
std::vector<uint8_t> page_of(Screen& s, const std::string& file) {
    // Counts the rows written or erased, not where the cursor went. The refusal names the last row
    // counted from 0: 26 rows give "row 25".
    const int rows = static_cast<int>(s.cells.size() / (2 * PageColumns));
    if (rows > PageRows)
        throw ToolError(file, "row " + std::to_string(rows - 1),
                        "art must have at most 24 rows, has " + std::to_string(rows));
    s.reach(PageRows - 1);
    return s.cells;
}

std::string lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char, which a byte above 0x7F can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::vector<uint8_t> ansi_read(const std::vector<uint8_t>& bytes, const std::string& file) {
    const SauceSplit split = sauce_split(bytes);
    check_record(split, SauceCharacter, file);
    Screen s;
    for (size_t at = 0; at < split.art_end;) {
        const uint8_t c = bytes[at];
        // Whatever follows the EOF character is not drawn, with or without a record.
        if (c == Eof) break;
        if (c == Esc) {
            if (at + 1 >= split.art_end) throw ToolError(file, offset_place(at), "escape sequence is cut short");
            if (bytes[at + 1] != '[')
                throw ToolError(file, offset_place(at),
                                "escape sequence ESC " + std::string(1, static_cast<char>(bytes[at + 1])) +
                                    " is not one the end page can show");
            at = control(s, bytes, at, split.art_end, file);
            continue;
        }
        if (c == '\r') {
            s.x = 0, s.wrap_pending = false;
        } else if (c == '\n') {
            // Also returns to column 0, so files with bare LF ends read the same. It does not call
            // reach: a line end after row 23 adds no row 24.
            s.x = 0, s.y = std::min(LowestRow, s.y + 1), s.wrap_pending = false;
        } else if (c == 0x08) {
            s.x = std::max(0, s.x - 1), s.wrap_pending = false;
        } else if (c == '\t') {
            // To the next multiple of 8, from column 10 to 16, at most column 79; the cells passed
            // over keep what they hold.
            s.x = std::min(PageColumns - 1, (s.x / 8 + 1) * 8), s.wrap_pending = false;
        } else if (c != 0x07) {
            // Only the bell is dropped; the other control bytes print as characters, since code
            // page 437 has glyphs for them.
            s.print(c);
        }
        ++at;
    }
    return page_of(s, file);
}

std::vector<uint8_t> bin_read(const std::vector<uint8_t>& bytes, const std::string& file) {
    const SauceSplit split = sauce_split(bytes);
    check_record(split, SauceBinaryText, file);
    size_t size = split.art_end;
    // Without a record, an EOF character may still end the file.
    if (!split.record && size % (2 * PageColumns) == 1 && bytes[size - 1] == Eof) --size;
    if (size == 0 || size % (2 * PageColumns) != 0)
        throw ToolError(file, "end", "must be whole rows of 160 bytes, is " + std::to_string(size) + " bytes");
    Screen s;
    // Byte 162 is cell 81, so row 1, column 1. Attributes are taken as they stand, bit 7 as
    // blinking.
    for (size_t i = 0; i < size; i += 2) {
        const int cell = static_cast<int>(i / 2);
        s.put(cell / PageColumns, cell % PageColumns, bytes[i], bytes[i + 1]);
    }
    return page_of(s, file);
}

// The name's ending alone picks the reader, in upper or lower case, and another ending is refused
// before the file is read.
std::vector<uint8_t> art_read_file(const std::string& path) {
    const std::string name = lower(path);
    const auto ends = [&](const char* e) { return name.size() >= 4 && name.compare(name.size() - 4, 4, e) == 0; };
    if (ends(".ans")) return ansi_read(read_binary_file(path), path);
    if (ends(".bin")) return bin_read(read_binary_file(path), path);
    throw ToolError(path, "name", "must end in .ans or .bin");
}

}  // namespace assettools
