/*
 * Compiles the end page from its character grid and colour grid, and lays out the Banner from the
 * board's name. Both readers fill one Page, each writing its own byte of every cell, after which
 * the call row is recoloured and the fixed parts of the layout are checked. The title row is
 * compared with the row the name calls for, not written from it, so the grids must already agree
 * with the name. Each problem is thrown as a ToolError naming the grid at fault and the place.
 */
#include "tools/pages/text_pages.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "formats/cp437.h"
#include "tools/board/board_settings.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"

namespace assettools {
namespace {

// These 29 cells hold a 14-character name with its separators: 14 + 15.
constexpr int NameFirstCell = 25, NameLastCell = 53;
constexpr uint8_t Separator = 0xFA, SeparatorColour = 0x8C;

std::string cell_place(int row, int column) {
    return "row " + std::to_string(row) + " column " + std::to_string(column);
}

// Blank cells either side of a name shorter than the longest.
int name_padding(const std::string& name) { return static_cast<int>(BoardNameMost - name.size()); }

// The title row: triangles and blinking blocks either side of the Banner's name cells.
std::vector<uint8_t> title_row(const std::string& name) {
    const auto banner = banner_cells(name);
    const int pad = name_padding(name);
    std::vector<uint8_t> row;
    for (int c = 0; c < PageColumns; ++c) {
        // The name and its separators take 2n + 1 cells. With 4 characters the padding is 10, so
        // cells 35 to 43 come from the Banner, whose cells have the same column numbers as the
        // page.
        if (c >= NameFirstCell + pad && c <= NameLastCell - pad) {
            row.push_back(banner[2 * c]);
            row.push_back(banner[2 * c + 1]);
        } else if (c % 2) {
            row.push_back(0xDB);
            row.push_back(0xC0);
        } else {
            // The triangles point inwards, 10h to the right before the name and 11h to the left
            // after it.
            row.push_back(c < NameFirstCell + pad ? 0x10 : 0x11);
            row.push_back(0x8C);
        }
    }
    return row;
}

// The cells being compiled, row by row with the character byte before the attribute byte, and the
// two file names that errors report.
struct Page {
    std::vector<uint8_t> cells = std::vector<uint8_t>(PageColumns * PageRows * 2);
    std::string chars_file, colours_file;

    uint8_t ch(int r, int c) const { return cells[2 * (r * PageColumns + c)]; }
    uint8_t at(int r, int c) const { return cells[2 * (r * PageColumns + c) + 1]; }

    // A cell passes when it matches any value in each list; an empty list accepts everything. The
    // character is tested first, so a cell wrong in both is reported against the characters file.
    void expect(int r, int c, std::initializer_list<uint8_t> chars, std::initializer_list<uint8_t> attrs,
                const char* rule) const {
        bool char_ok = chars.size() == 0, attr_ok = attrs.size() == 0;
        for (uint8_t x : chars) char_ok |= ch(r, c) == x;
        for (uint8_t x : attrs) attr_ok |= at(r, c) == x;
        if (!char_ok) throw ToolError(chars_file, cell_place(r, c), rule);
        if (!attr_ok) throw ToolError(colours_file, cell_place(r, c), rule);
    }
};

// Fills the character bytes only. The telephone number goes in while the row is still Unicode, so
// it passes through the same code page conversion as the drawn cells.
void read_characters(Page& page, const std::string& text, const std::string& phone) {
    const auto lines = split_lines(text);
    if (lines.size() != PageRows)
        throw ToolError(page.chars_file, "end", "page has " + std::to_string(lines.size()) + " rows, not 24");
    for (int r = 0; r < PageRows; ++r) {
        const auto decoded = formats::utf8_decode(lines[r]);
        if (!decoded) throw ToolError(page.chars_file, "row " + std::to_string(r), "is not UTF-8");
        std::u32string row = *decoded;
        // Counted after decoding, so a box-drawing character of three UTF-8 bytes is one cell.
        if (row.size() != PageColumns)
            throw ToolError(page.chars_file, "row " + std::to_string(r),
                            "has " + std::to_string(row.size()) + " cells, not 80");
        if (r == 1) {
            const size_t start = row.find(U'@');
            if (start == std::u32string::npos)
                throw ToolError(page.chars_file, "row 1", "call row has no '@' field for the telephone number");
            // The field is the first unbroken run of '@'; a later run is kept as ordinary
            // characters.
            size_t end = start;
            while (end < row.size() && row[end] == U'@') ++end;
            const size_t width = end - start;
            if (phone.size() > width)
                throw ToolError(page.chars_file, cell_place(1, static_cast<int>(start)),
                                "telephone number is longer than the " + std::to_string(width) + "-cell field");
            // Centres the number, with an odd spare cell on the right: 9 characters in a field of
            // 20 get 5 blanks before and 6 after.
            const size_t pad = (width - phone.size()) / 2;
            for (size_t i = 0; i < width; ++i) row[start + i] = U' ';
            for (size_t i = 0; i < phone.size(); ++i) row[start + pad + i] = static_cast<unsigned char>(phone[i]);
        }
        for (int c = 0; c < PageColumns; ++c) {
            const auto code = formats::cp437_from_unicode(row[c]);
            if (!code)
                throw ToolError(
                    page.chars_file, cell_place(r, c), "character U+" + [&] {
                        char s[12];
                        std::snprintf(s, sizeof s, "%04X", static_cast<unsigned>(row[c]));
                        return std::string(s);
                    }() + " is not in code page 437");
            page.cells[2 * (r * PageColumns + c)] = *code;
        }
    }
}

// Fills the attribute bytes only. Legend lines may stand anywhere before the first row that uses
// their key, and a repeated key takes its new value for the rows that follow.
void read_colours(Page& page, const std::string& text) {
    // Wider than a byte so that -1 can mark an undefined key, as 00h is a valid attribute.
    int legend[256];
    for (int& v : legend) v = -1;
    int r = 0;
    const auto lines = split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.rfind("colour ", 0) == 0) {
            // Exactly two hex digits, then nothing but blanks: "colour w 0x7" is refused,
            // not read as 0.
            const size_t end = line.find_last_not_of(" \t");
            // The test of end comes first because it proves that positions 9 and 10 exist before
            // they are read.
            const bool hex = end == 10 && std::isxdigit(static_cast<unsigned char>(line[9])) &&
                             std::isxdigit(static_cast<unsigned char>(line[10]));
            if (line.size() < 11 || line[8] != ' ' || !hex)
                throw ToolError(page.colours_file, "line " + std::to_string(i + 1),
                                "expected \"colour <key> <two hex digits>\"");
            const char key = line[7];
            legend[static_cast<unsigned char>(key)] = std::stoi(line.substr(9, 2), nullptr, 16);
            continue;
        }
        // Skipped lines do not advance r, so row numbers in errors count grid rows while line
        // numbers count the file's lines.
        if (line.empty() || line[0] == '#') continue;
        if (r >= PageRows) throw ToolError(page.colours_file, "line " + std::to_string(i + 1), "more than 24 rows");
        if (line.size() != PageColumns)
            throw ToolError(page.colours_file, "row " + std::to_string(r),
                            "has " + std::to_string(line.size()) + " keys, not 80");
        for (int c = 0; c < PageColumns; ++c) {
            const int v = legend[static_cast<unsigned char>(line[c])];
            if (v < 0)
                throw ToolError(page.colours_file, cell_place(r, c),
                                std::string("key '") + line[c] + "' is not in the legend");
            page.cells[2 * (r * PageColumns + c) + 1] = static_cast<uint8_t>(v);
        }
        ++r;
    }
    // Extra rows were refused in the loop, so this catches a grid that is too short.
    if (r != PageRows) throw ToolError(page.colours_file, "end", "page has " + std::to_string(r) + " rows, not 24");
}

// The call row's words in light blue, its digits in light cyan.
void colour_call_row(Page& page) {
    // Needs the number already in place, and runs after read_colours because it replaces whatever
    // colours the grid gave these cells. Blanks and signs such as '-' take 09h.
    for (int c = 27; c <= 51; ++c) {
        const uint8_t ch = page.ch(1, c);
        page.cells[2 * (PageColumns + c) + 1] = (ch >= '0' && ch <= '9') ? 0x0B : 0x09;
    }
}

// Checks the finished cells and changes none, so it must come after the call row is recoloured.
void check_layout(const Page& page, const std::string& name) {
    const auto title = title_row(name);
    // The row depends on the board's name, so a refusal says what the row must read.
    std::string expected;
    for (int c = 0; c < PageColumns; ++c) expected += formats::utf8_encode(formats::cp437_to_unicode(title[2 * c]));
    char colour[80];
    for (int c = 0; c < PageColumns; ++c) {
        std::snprintf(colour, sizeof colour, "title row shows the board's name; its colour here is %02Xh",
                      title[2 * c + 1]);
        // Character and colour are tested in separate calls so that each failure carries its own
        // message.
        page.expect(0, c, {title[2 * c]}, {},
                    ("title row shows the board's name and reads \"" + expected + "\"").c_str());
        page.expect(0, c, {}, {title[2 * c + 1]}, colour);
    }
    // Columns 27 to 51 match no branch and are left free for the words and the number. A digit
    // that lands in any other column is refused, which holds the '@' field to that span.
    for (int c = 0; c < PageColumns; ++c) {
        if (c <= 16 || c >= 63)
            page.expect(1, c, {0xC4, 0xC2}, {0x04, 0x0C}, "call row rule must be C4h/C2h in red");
        else if ((c >= 17 && c <= 21) || (c >= 58 && c <= 62))
            page.expect(1, c, {0x20}, {}, "call row must be blank here");
        else if ((c >= 22 && c <= 26) || (c >= 52 && c <= 57))
            page.expect(1, c, {0xB0}, {0x01}, "call row must be light shade in blue here");
    }
    // Any full or half block will do, but the attribute must be exactly 0Bh.
    for (int c : {19, 20, 41, 59, 60})
        page.expect(17, c, {0xDB, 0xDC, 0xDD, 0xDE, 0xDF}, {0x0B}, "row 17 needs a light cyan block here");
    for (int r : {19, 23}) {
        page.expect(r, 0, {0xFA}, {}, "rule row ends with a dot");
        page.expect(r, 79, {0xFA}, {}, "rule row ends with a dot");
        page.expect(r, 77, {0x20}, {0x84}, "rule row has a blinking blank here");
        // The junctions join the divider checked below: CBh opens downwards from row 19 and CAh
        // upwards from row 23.
        page.expect(r, 45, {static_cast<uint8_t>(r == 19 ? 0xCB : 0xCA)}, {}, "rule row needs its junction here");
    }
    for (int r = 20; r <= 22; ++r) page.expect(r, 45, {0xBA}, {0x04}, "credits are divided by a red double line");
}

}  // namespace

// The result has 54 cells for any name within the limit: 25 + pad, then 2n + 1, then pad, where
// pad is 14 - n. title_row relies on this when it indexes by column.
std::vector<uint8_t> banner_cells(const std::string& name) {
    std::vector<uint8_t> cells;
    const auto blanks = [&](int count) {
        for (int i = 0; i < count; ++i) cells.insert(cells.end(), {0x20, 0x07});
    };
    blanks(NameFirstCell + name_padding(name));
    int letter = 0;
    for (char ch : name) {
        cells.insert(cells.end(), {Separator, SeparatorColour});
        // Letters alternate yellow and light green. A blank does not advance the count, so in "SEA
        // FOX" the A is yellow and the F after the gap is green.
        const uint8_t colour = ch == ' ' ? SeparatorColour : (letter++ % 2 ? 0x0A : 0x0E);
        cells.insert(cells.end(), {static_cast<uint8_t>(ch), colour});
    }
    cells.insert(cells.end(), {Separator, SeparatorColour});
    blanks(name_padding(name));
    return cells;
}

std::vector<uint8_t> end_page_compile(const std::string& characters, const std::string& characters_file,
                                      const std::string& colours, const std::string& colours_file,
                                      const std::string& phone, const std::string& name) {
    // Checked before anything is laid out, because name_padding subtracts the length from the
    // limit and a longer name would make the padding negative.
    if (name.empty() || name.size() > BoardNameMost)
        throw ToolError(characters_file, "row 0", "the board's name must have 1 to 14 characters");
    if (!phone_is_valid(phone))
        throw ToolError(characters_file, "row 1",
                        "telephone number \"" + phone + "\" may hold only digits, blanks and + - ( )");
    Page page;
    page.chars_file = characters_file;
    page.colours_file = colours_file;
    // The order matters: colour_call_row reads the characters and overwrites colours, and
    // check_layout judges the result of all three steps.
    read_characters(page, characters, phone);
    read_colours(page, colours);
    colour_call_row(page);
    check_layout(page, name);
    return page.cells;
}

}  // namespace assettools
