// The end page printed to a terminal: the EndPage's characters and attributes, cell
// for cell, read back from the SGR codes.
#include <gtest/gtest.h>

#include <sstream>

#include "assets/assets.h"
#include "host/term/cp437.h"
#include "tests/support/process.h"

namespace {

// The two orders differ in that bits 0 and 2, red and blue, trade places: ANSI 1 (red) is 4 on the
// PC, and ANSI 3 is 6.
constexpr int kPcColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI order back to the PC's

// The character is a Unicode code point. The attribute is laid out as in PC text mode: foreground
// in bits 0 to 2, bright in bit 3, background in bits 4 to 6, blink in bit 7.
struct Cell {
    char32_t ch;
    uint8_t attribute;
};

// Decodes UTF-8 and "ESC [ ... m" into rows of cells; other bytes ("\r") are skipped.
std::vector<std::vector<Cell>> parse_terminal(const std::string& text) {
    // One row exists from the start so that rows.back() is valid before the first newline. A
    // newline at the very end leaves an empty last row.
    std::vector<std::vector<Cell>> rows(1);
    // The attribute is carried across cells and newlines until a code changes it.
    uint8_t attribute = 0x07;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
            size_t end = text.find('m', i);
            std::istringstream codes(text.substr(i + 2, end - i - 2));
            // Codes apply from left to right, each keeping the bits it does not set: "0;97;44"
            // goes from 07 to 0F to 1F. A plain foreground code (30 to 37) also clears the bright
            // bit, and unlisted numbers change nothing.
            for (std::string code; std::getline(codes, code, ';');) {
                int n = std::stoi(code);
                if (n == 0)
                    attribute = 0x07;
                else if (n == 5)
                    attribute |= 0x80;
                else if (n >= 30 && n <= 37)
                    attribute = (attribute & 0xF0) | kPcColour[n - 30];
                else if (n >= 90 && n <= 97)
                    attribute = (attribute & 0xF0) | 8 | kPcColour[n - 90];
                else if (n >= 40 && n <= 47)
                    attribute = (attribute & 0x8F) | kPcColour[n - 40] << 4;
            }
            i = end + 1;
        } else if (c == '\n') {
            rows.emplace_back();
            ++i;
        } else if (c < 0x20) {
            ++i;
        } else {
            int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The mask strips the length marker from the lead byte. For E2 96 88 the length is 3
            // and the mask 0F, leaving 2; adding six bits from each following byte gives 2588h.
            char32_t cp = length == 1 ? c : c & (0xFF >> (length + 1));
            for (int k = 1; k < length; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            rows.back().push_back({cp, attribute});
            i += static_cast<size_t>(length);
        }
    }
    return rows;
}

TEST(TerminalEndPage, MatchesTheEndPageCellForCell) {
    support::Outcome o = support::run_on_terminal({"--headless", "--ticks", "0", "--keys", "1,3"});
    ASSERT_EQ(o.exit_code, 0);
    ASSERT_NE(o.out.find("\x1b["), std::string::npos) << "no colour on a terminal";
    auto rows = parse_terminal(o.out);
    // The loop below indexes 24 rows, so fewer must end the test here.
    ASSERT_GE(rows.size(), 24u);
    int compared = 0;
    for (int row = 0; row < 24; ++row) {
        const auto& cells = rows[row];
        ASSERT_LE(cells.size(), 80u) << "row " << row;
        for (size_t column = 0; column < 80; ++column) {
            // EndPage holds two bytes a cell, character then attribute, 80 cells a row: row 1,
            // column 2 starts at byte 164.
            uint8_t ch = EndPage[(row * 80 + column) * 2];
            uint8_t attribute = EndPage[(row * 80 + column) * 2 + 1];
            // The foreground of a blank cell cannot be seen, so only its background bits count
            // when the printed row stops short.
            if (column >= cells.size()) {
                // Only blank cells on black may be left out at a row's end.
                EXPECT_TRUE((ch == ' ' || ch == 0 || ch == 0xFF) && (attribute & 0x70) == 0)
                    << "row " << row << " column " << column;
                continue;
            }
            EXPECT_EQ(cells[column].ch, host::cp437_code_point(ch)) << "row " << row << " column " << column;
            EXPECT_EQ(cells[column].attribute, attribute) << "row " << row << " column " << column;
            ++compared;
        }
    }
    // Without this, output made of empty rows could pass against a blank page with no cell ever
    // compared.
    EXPECT_GT(compared, 0);
}

}  // namespace
