/*
 * Turns the page's cells into one string of escape sequences and code page 437 characters. The
 * walk goes row by row, placing the cursor for each row with something to show and sending colours
 * only where the attribute changes. The current attribute carries over from row to row, so it must
 * match what was last sent. The SAUCE record is made last because it holds the finished art's
 * size.
 */
#include "tools/pages/art_write.h"

#include <cstdio>

#include "tools/common/tool_error.h"
#include "tools/pages/sauce_record.h"
#include "formats/content/text_pages.h"

namespace assettools {
namespace {

// Swaps the red and blue bits, since ANSI counts red as 1 and blue as 4: attribute 8Ch becomes
// "0;1;5;31;40m".
constexpr uint8_t PcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool acted_on(uint8_t ch) {
    return ch == 0x07 || ch == 0x08 || ch == 0x09 || ch == 0x0A || ch == 0x0D || ch == 0x1A || ch == 0x1B;
}

// The whole attribute from a reset, so that no terminal's state carries over.
std::string sgr(uint8_t attr) {
    std::string s = "\x1b[0;";
    if (attr & 0x08) s += "1;";
    if (attr & 0x80) s += "5;";
    s += std::to_string(30 + PcToAnsi[attr & 7]) + ";" + std::to_string(40 + PcToAnsi[(attr >> 4) & 7]) + "m";
    return s;
}

std::string hex(uint8_t v) {
    char s[8];
    std::snprintf(s, sizeof s, "%02Xh", v);
    return s;
}

}  // namespace

std::string ansi_write(const std::vector<uint8_t>& cells, const std::string& title, const std::string& file) {
    std::string out = "\x1b[0m\x1b[2J";
    // The opening reset leaves 07h, so cells in it need no sequence until another attribute has
    // been sent.
    uint8_t current = 0x07;
    for (int r = 0; r < PageRows; ++r) {
        const auto ch = [&](int c) { return cells[2 * (r * PageColumns + c)]; };
        const auto at = [&](int c) { return cells[2 * (r * PageColumns + c) + 1]; };
        int last = PageColumns - 1;
        while (last >= 0 && ch(last) == 0x20 && at(last) == 0x07) --last;
        // A row skipped here stays blank from the opening erase.
        if (last < 0) continue;
        out += "\x1b[" + std::to_string(r + 1) + ";1H";
        for (int c = 0; c <= last; ++c) {
            if (acted_on(ch(c)))
                throw ToolError(file, "row " + std::to_string(r) + " column " + std::to_string(c),
                                "character " + hex(ch(c)) + " is a control code a terminal acts on, not shows");
            if (at(c) != current) {
                out += sgr(at(c));
                current = at(c);
            }
            out.push_back(static_cast<char>(ch(c)));
        }
    }
    // The cursor ends on the 25th row, which the page leaves free.
    out += "\x1b[0m\x1b[25;1H";
    SauceRecord record;
    record.title = title;
    record.rows = PageRows;
    record.flags = 0x04 | 0x08;  // 9-pixel letters and the 4:3 screen, as the text mode shows them
    return out + sauce_bytes(record, out.size());
}

}  // namespace assettools
