/*
 * Turns an 80 by 25 grid of character and attribute words into lines of text. The renderer first
 * drops blank rows at the bottom, then walks each remaining row up to its last visible cell,
 * asking for a colour sequence only where the attribute changes. Nothing is kept between calls.
 */
#include "host/term/end_page.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/term/cp437.h"

namespace host {
namespace {

// The PC's colour order (blue is 1, red is 4) against ANSI's (red is 1, blue is 4).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool blank_cell(uint16_t cell) {
    // A space on a coloured background still shows, so it is kept: 1720h has background 1 and is
    // not blank.
    uint8_t ch = cell & 0xFF;
    uint8_t background = (cell >> 12) & 0x07;
    return (ch == 0x20 || ch == 0x00 || ch == 0xFF) && background == 0;
}

}  // namespace

std::string end_page_sgr(uint8_t attribute, bool blink) {
    int foreground = attribute & 0x0F;
    int background = (attribute >> 4) & 0x07;
    bool high_bit = (attribute & 0x80) != 0;
    char sgr[48];
    // The leading 0 clears what the previous attribute set, such as blinking. Attribute 1Eh gives
    // 90 + 3 and 40 + 4, so 0;93;44.
    std::snprintf(sgr, sizeof sgr, "\x1b[0%s;%d;%dm", blink && high_bit ? ";5" : "",
                  (foreground & 8 ? 90 : 30) + kAnsiColour[foreground & 7],
                  (!blink && high_bit ? 100 : 40) + kAnsiColour[background]);
    return sgr;
}

std::string end_page_render(const TextCells& cells, EndPageStyle style, bool blink) {
    int rows = 25;
    auto row_length = [&](int row) {
        int length = 80;
        while (length > 0 && blank_cell(cells[row * 80 + length - 1])) --length;
        return length;
    };
    while (rows > 0 && row_length(rows - 1) == 0) --rows;
    std::string out;
    for (int row = 0; row < rows; ++row) {
        int length = row_length(row);
        // No attribute equals -1, so a row's first cell sets its colour again after the reset that
        // ended the row above.
        int current = -1;
        for (int column = 0; column < length; ++column) {
            uint16_t cell = cells[row * 80 + column];
            int attribute = cell >> 8;
            if (style == EndPageStyle::colour && attribute != current) {
                out += end_page_sgr(static_cast<uint8_t>(attribute), blink);
                current = attribute;
            }
            out += cp437_to_utf8(static_cast<uint8_t>(cell & 0xFF));
        }
        if (style == EndPageStyle::colour && current >= 0) out += "\x1b[0m";
        out += '\n';
    }
    return out;
}

EndPageStyle end_page_style_for(int fd) {
    const char* term = std::getenv("TERM");
    if (!isatty(fd) || !term || !*term || std::strcmp(term, "dumb") == 0) return EndPageStyle::plain;
    return EndPageStyle::colour;
}

}  // namespace host
