/*
 * Builds the end page, 24 rows of 80 cells, from a grid of characters, a grid of colour keys and
 * the board's settings. Both grids are read into one Page, its top two rows are then replaced by
 * rows made from the settings, and the fixed parts of the layout are checked last. Page also
 * remembers which cells were refused, so that one fault is not reported again by the layout check.
 * Refusals are gathered throughout; the overloads without a collector throw the first.
 */
#include "formats/content/text_pages.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

#include "formats/content/board_settings.h"
#include "formats/content/source_error.h"
#include "formats/content/source_read.h"
#include "formats/cp437.h"

namespace assettools {
namespace {

// These 29 cells hold a name of 14 characters with a separator before each and one after the last:
// 2 * 14 + 1.
constexpr int NameFirstCell = 25, NameLastCell = 53;
constexpr uint8_t Separator = 0xFA, SeparatorColour = 0x8C;

std::string cell_place(int row, int column) {
    return "row " + std::to_string(row) + " column " + std::to_string(column);
}

// Blank cells either side of a name shorter than the longest.
int name_padding(const std::string& name) { return static_cast<int>(BoardNameMost - name.size()); }

// The title row: triangles and blinking blocks either side of the Banner's name cells.
std::vector<uint8_t> title_row(const std::string& name) {
    // The banner starts at column 0 with its own blanks, so the page's column indexes it directly.
    // Its padding is not copied: the triangles and blocks run on up to a short name's first
    // separator.
    const auto banner = banner_cells(name);
    const int pad = name_padding(name);
    std::vector<uint8_t> row;
    for (int c = 0; c < PageColumns; ++c) {
        if (c >= NameFirstCell + pad && c <= NameLastCell - pad) {
            row.push_back(banner[2 * c]);
            row.push_back(banner[2 * c + 1]);
        } else if (c % 2) {
            row.push_back(0xDB);
            row.push_back(0xC0);
        } else {
            row.push_back(c < NameFirstCell + pad ? 0x10 : 0x11);
            row.push_back(0x8C);
        }
    }
    return row;
}

// The call row's parts either side of its words: the red rule with its junctions, the
// blanks and the blue shades (22 to 26 and 52 to 57), the same on either side.
// Words of up to 25 characters stand centred in cells 27 to 51, blanks either side;
// longer ones take the shades next to those cells, as evenly as they can, up to
// BoardCallMost, which leaves two shades on the left and three on the right.
constexpr int CallFieldFirst = 27, CallFieldCells = 25;
// The two sides mirror each other: junctions at 4 and 12 match 75 and 67, as each pair adds up to
// 79. The last return would also answer for the word field, so the caller must ask only about
// cells outside it.
uint8_t call_side_char(int c) {
    if (c <= 16) return (c == 4 || c == 12) ? 0xC2 : 0xC4;
    if (c >= 63) return (c == 67 || c == 75) ? 0xC2 : 0xC4;
    if (c <= 21 || c >= 58) return 0x20;
    return 0xB0;
}
// Takes the junctions from call_side_char, so their brighter red stays with them if they are moved
// there.
uint8_t call_side_colour(int c) {
    if (c <= 16 || c >= 63) return call_side_char(c) == 0xC2 ? 0x0C : 0x04;
    if (c <= 21 || c >= 58) return 0x07;
    return 0x01;
}

// The words: the contact, or the number with as much of "DIAL ... 8N1" as fits.
std::string call_words(const BoardSettings& board) {
    // A contact replaces the number altogether. Otherwise the longest form is tried first: "DIAL "
    // and " 8N1" add nine characters, "DIAL " alone five, and the bare number is the last resort.
    if (!board.contact.empty()) return board.contact;
    for (const std::string& words : {"DIAL " + board.phone + " 8N1", "DIAL " + board.phone})
        if (words.size() <= BoardCallMost) return words;
    return board.phone;
}

std::string code_text(uint8_t code) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02Xh", code);
    return std::string(hex) + " '" + formats::utf8_encode(formats::cp437_to_unicode(code)) + "'";
}

std::string colour_text(uint8_t attr) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02Xh", attr);
    return hex;
}

std::string row_place(int r, int line) { return "line " + std::to_string(line) + " (row " + std::to_string(r) + ")"; }

// Four digits at least, more when needed: U+20AC and U+1F600 both come out whole.
std::string hex_code(unsigned value) {
    char s[12];
    std::snprintf(s, sizeof s, "%04X", value);
    return s;
}

struct Page {
    // Row after row, two bytes a cell, the character and then its colour: row 17 column 19 starts
    // at 2 * (17 * 80 + 19) = 2758. A refused cell keeps the zero it starts with.
    std::vector<uint8_t> cells = std::vector<uint8_t>(PageColumns * PageRows * 2);
    std::string chars_file, colours_file;
    SourceRefusals* refusals = nullptr;
    // Grids name their places by the files' lines; finished cells (art) by rows alone.
    bool grids = true;
    // The file line each colour row came from, since legend, comment and blank lines shift the
    // rows. It stays 0 for a missing row, whose cells are marked refused so that the 0 is never
    // printed.
    std::vector<int> colour_lines = std::vector<int>(PageRows, 0);
    // Cells already refused in either grid: the layout does not name them again.
    std::vector<bool> char_refused = std::vector<bool>(PageColumns * PageRows, false),
                      colour_refused = std::vector<bool>(PageColumns * PageRows, false);

    uint8_t ch(int r, int c) const { return cells[2 * (r * PageColumns + c)]; }
    uint8_t at(int r, int c) const { return cells[2 * (r * PageColumns + c) + 1]; }

    // The line and column an editor shows, from 1, then the page's row and column, from
    // 0, as the layout counts them.
    std::string place(bool colours, int r, int c) const {
        if (!grids) return cell_place(r, c);
        // The characters file has nothing but rows, so there a row's line is its number plus one.
        const int line = colours ? colour_lines[r] : r + 1;
        return "line " + std::to_string(line) + " column " + std::to_string(c + 1) + " (" + cell_place(r, c) + ")";
    }
    void refuse_cell(bool colours, int r, int c, const std::string& rule) {
        (colours ? colour_refused : char_refused)[r * PageColumns + c] = true;
        refusals->add(colours ? colours_file : chars_file, place(colours, r, c), rule);
    }
    // Marks cells without adding a line, for a row the caller has already refused. A row of 70
    // cells marks 70 to 79; one longer than the page marks none.
    void refuse_row(bool colours, int r, int from) {
        for (int c = from; c < PageColumns; ++c) (colours ? colour_refused : char_refused)[r * PageColumns + c] = true;
    }

    // A refusal says what the cell must be and what it is, in the file whose part is
    // wrong: "must be <what> (BAh '║' in 04h), is 20h ' ' in 07h".
    void expect(int r, int c, std::initializer_list<uint8_t> chars, std::initializer_list<uint8_t> attrs,
                const char* what) const {
        // An empty list means that this half of the cell is not checked, so a refusal of that half
        // does not matter. If a half that is checked was refused, the whole cell is passed over.
        if ((chars.size() && char_refused[r * PageColumns + c]) ||
            (attrs.size() && colour_refused[r * PageColumns + c]))
            return;
        bool char_ok = chars.size() == 0, attr_ok = attrs.size() == 0;
        for (uint8_t x : chars) char_ok |= ch(r, c) == x;
        for (uint8_t x : attrs) attr_ok |= at(r, c) == x;
        if (char_ok && attr_ok) return;
        // Joins the choices as "DBh, DCh or DDh", each worded by the function passed in.
        const auto list = [](std::initializer_list<uint8_t> v, std::string (*text)(uint8_t)) {
            std::string out;
            size_t i = 0;
            for (uint8_t x : v) {
                out += i == 0 ? "" : (i + 1 == v.size() ? " or " : ", ");
                out += text(x);
                ++i;
            }
            return out;
        };
        std::string must = std::string("must be ") + what + " (", is;
        if (chars.size()) {
            must += list(chars, code_text);
            is += code_text(ch(r, c));
        }
        if (attrs.size()) {
            must += std::string(chars.size() ? " " : "") + "in " + list(attrs, colour_text);
            is += std::string(chars.size() ? " " : "") + "in " + colour_text(at(r, c));
        }
        // If the character is right, the colour must be what is wrong. When both are wrong, the
        // one line names the characters file.
        refusals->add(char_ok ? colours_file : chars_file, place(char_ok, r, c), must + "), is " + is);
    }
};

void read_characters(Page& page, const std::string& text) {
    const auto lines = split_lines(text);
    // A wrong number of rows is one refusal; the rows that exist are still read, up to the page's
    // 24.
    if (lines.size() != PageRows)
        page.refusals->add(page.chars_file, "end", "page must have 24 rows, has " + std::to_string(lines.size()));
    for (int r = 0; r < PageRows; ++r) {
        if (r >= static_cast<int>(lines.size())) {
            page.refuse_row(false, r, 0);
            continue;
        }
        const std::vector<SourceChar> row = source_characters(lines[r]);
        if (row.size() != PageColumns) {
            page.refusals->add(page.chars_file, row_place(r, r + 1),
                               "must have 80 cells, has " + std::to_string(row.size()));
            page.refuse_row(false, r, static_cast<int>(row.size()));
        }
        // A row of the wrong width is still read as far as it and the page go, so its bad
        // characters are named too.
        for (int c = 0; c < PageColumns && c < static_cast<int>(row.size()); ++c) {
            // A byte that is not UTF-8 is not looked up, or a file saved in another encoding could
            // pass with the wrong characters.
            const auto code = row[c].utf8 ? formats::cp437_from_unicode(row[c].code) : std::nullopt;
            if (!row[c].utf8)
                page.refuse_cell(false, r, c,
                                 "is not UTF-8 (byte " + colour_text(static_cast<uint8_t>(row[c].code)) + ")");
            else if (!code)
                page.refuse_cell(false, r, c,
                                 "character must be one of code page 437, is U+" + hex_code(row[c].code) + " '" +
                                     row[c].bytes + "'");
            else
                page.cells[2 * (r * PageColumns + c)] = *code;
        }
    }
}

// A key whose legend line was refused: its cells are not refused again.
constexpr int KeyRefused = -2;

void read_colours(Page& page, const std::string& text) {
    // Holds -1 for a key not defined, KeyRefused for one whose line was bad, else the colour. The
    // file is read once from top to bottom, so a key must be defined above the rows that use it,
    // and a later definition changes only the rows below it.
    int legend[256];
    for (int& v : legend) v = -1;
    int r = 0;
    bool too_many = false;
    const auto lines = split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const int line_number = static_cast<int>(i + 1);
        if (line.rfind("colour ", 0) == 0) {
            // Exactly two hex digits, then nothing but blanks: "colour w 0x7" is refused,
            // not read as 0.
            const size_t end = line.find_last_not_of(" \t");
            // The columns are fixed: in "colour w 0F" the key is at 7, a blank at 8 and the digits
            // at 9 and 10. The digits are looked at only when the last non-blank is at 10, so a
            // short line is not read past its end.
            const bool hex = end == 10 && std::isxdigit(static_cast<unsigned char>(line[9])) &&
                             std::isxdigit(static_cast<unsigned char>(line[10]));
            if (line.size() < 11 || line[8] != ' ' || !hex) {
                if (line.size() > 7) legend[static_cast<unsigned char>(line[7])] = KeyRefused;
                page.refusals->add(page.colours_file, "line " + std::to_string(line_number),
                                   "must read \"colour <key> <two hex digits>\", is \"" + line + "\"");
                continue;
            }
            const char key = line[7];
            legend[static_cast<unsigned char>(key)] = std::stoi(line.substr(9, 2), nullptr, 16);
            continue;
        }
        // A row cannot begin with the key '#', as it would be taken for a comment.
        if (line.empty() || line[0] == '#') continue;
        // Surplus rows are refused once and dropped, but the loop goes on, so legend lines below
        // them are still checked.
        if (r >= PageRows) {
            if (!too_many)
                page.refusals->add(page.colours_file, "line " + std::to_string(line_number),
                                   "page must have 24 rows, has more");
            too_many = true;
            continue;
        }
        // Set before the row's cells are read, because place looks the line up for every cell it
        // names.
        page.colour_lines[r] = line_number;
        const std::vector<SourceChar> row = source_characters(line);
        if (row.size() != PageColumns) {
            page.refusals->add(page.colours_file, row_place(r, line_number),
                               "must have 80 keys, has " + std::to_string(row.size()));
            page.refuse_row(true, r, static_cast<int>(row.size()));
        }
        for (int c = 0; c < PageColumns && c < static_cast<int>(row.size()); ++c) {
            // The legend is indexed by byte, so a character of several bytes can be no key.
            const int v = row[c].bytes.size() == 1 ? legend[static_cast<unsigned char>(row[c].bytes[0])] : -1;
            if (v == -1)
                page.refuse_cell(true, r, c, "key must be one of the legend, is '" + row[c].bytes + "'");
            else if (v == KeyRefused)
                page.colour_refused[r * PageColumns + c] = true;
            else
                page.cells[2 * (r * PageColumns + c) + 1] = static_cast<uint8_t>(v);
        }
        ++r;
    }
    if (r < PageRows) {
        page.refusals->add(page.colours_file, "end", "page must have 24 rows, has " + std::to_string(r));
        for (int missing = r; missing < PageRows; ++missing) page.refuse_row(true, missing, 0);
    }
}

void check_layout(const Page& page) {
    // Any of the five block characters will do in these cells, but only in 0Bh.
    for (int c : {19, 20, 41, 59, 60}) page.expect(17, c, {0xDB, 0xDC, 0xDD, 0xDE, 0xDF}, {0x0B}, "a light cyan block");
    for (int r : {19, 23}) {
        page.expect(r, 0, {0xFA}, {}, "the rule row's end dot");
        page.expect(r, 79, {0xFA}, {}, "the rule row's end dot");
        page.expect(r, 77, {0x20}, {0x84}, "the rule row's blinking blank");
        // The junction opens downwards in row 19 and upwards in row 23, so that with the double
        // line in rows 20 to 22 column 45 is one unbroken upright.
        page.expect(r, 45, {static_cast<uint8_t>(r == 19 ? 0xCB : 0xCA)}, {}, "the rule row's junction");
    }
    for (int r = 20; r <= 22; ++r) page.expect(r, 45, {0xBA}, {0x04}, "the red double line between the credits");
}

}  // namespace

// Gives the row only as far as the blanks after the name, not to the page's edge. Each missing
// letter adds one blank on either side and takes away two cells, its own and its separator's, so
// the name stays centred.
std::vector<uint8_t> banner_cells(const std::string& name) {
    std::vector<uint8_t> cells;
    const auto blanks = [&](int count) {
        for (int i = 0; i < count; ++i) cells.insert(cells.end(), {0x20, 0x07});
    };
    blanks(NameFirstCell + name_padding(name));
    int letter = 0;
    for (char ch : name) {
        cells.insert(cells.end(), {Separator, SeparatorColour});
        // Colours alternate by letter and a space does not count: in "AB C" the A is 0Eh, the B
        // 0Ah, the space 8Ch and the C 0Eh again.
        const uint8_t colour = ch == ' ' ? SeparatorColour : (letter++ % 2 ? 0x0A : 0x0E);
        cells.insert(cells.end(), {static_cast<uint8_t>(ch), colour});
    }
    cells.insert(cells.end(), {Separator, SeparatorColour});
    blanks(name_padding(name));
    return cells;
}

std::vector<uint8_t> end_page_fixed_rows(const BoardSettings& board) {
    std::vector<uint8_t> rows = title_row(board.name);
    const std::string words = call_words(board);
    // Centred as they always were (a spare odd cell on the left), the half rounded down
    // below zero too: words longer than the field stand on the same middle.
    const int spare = CallFieldCells + 1 - static_cast<int>(words.size());
    // Twenty characters leave spare at 6 and stand in 30 to 49, three blanks on the left and two
    // on the right. Thirty-one make it -5 and stand in 24 to 54. Plain division would round -5 / 2
    // towards zero and start them at 25, so the negative half is worked out apart.
    const int first = CallFieldFirst + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));
    const int last = first + static_cast<int>(words.size()) - 1;
    // The field only ever grows: short words keep all of 27 to 51, long ones widen it over the
    // shades.
    const int field_first = std::min(first, CallFieldFirst),
              field_last = std::max(last, CallFieldFirst + CallFieldCells - 1);
    for (int c = 0; c < PageColumns; ++c) {
        uint8_t ch = 0x20, colour = 0x09;
        if (c < field_first || c > field_last) {
            ch = call_side_char(c);
            colour = call_side_colour(c);
        } else {
            if (c >= first && c <= last) ch = static_cast<uint8_t>(words[c - first]);
            // The words in light blue, the digits in light cyan.
            colour = (ch >= '0' && ch <= '9') ? 0x0B : 0x09;
        }
        rows.push_back(ch);
        rows.push_back(colour);
    }
    return rows;
}

std::vector<uint8_t> end_page_compile(const std::string& characters, const std::string& characters_file,
                                      const std::string& colours, const std::string& colours_file,
                                      const BoardSettings& board, SourceRefusals& refusals) {
    Page page;
    page.chars_file = characters_file;
    page.colours_file = colours_file;
    page.refusals = &refusals;
    read_characters(page, characters);
    read_colours(page, colours);
    const std::vector<uint8_t> fixed = end_page_fixed_rows(board);
    // Replaces rows 0 and 1, which the grids must still contain and which are still checked as
    // they are read. It has to follow both readers, or they would write over the made rows.
    std::copy(fixed.begin(), fixed.end(), page.cells.begin());
    check_layout(page);
    // The cells are returned even after refusals, so the caller must look at the collector before
    // using them.
    return page.cells;
}

std::vector<uint8_t> end_page_compile(const std::string& characters, const std::string& characters_file,
                                      const std::string& colours, const std::string& colours_file,
                                      const BoardSettings& board) {
    SourceRefusals refusals;
    std::vector<uint8_t> cells = end_page_compile(characters, characters_file, colours, colours_file, board, refusals);
    refusals.throw_first();
    return cells;
}

// Takes a finished page, which must have all 80 * 24 * 2 bytes because the cells are indexed
// without a check. Nothing is marked refused here, so every fixed cell is judged.
void end_page_check_layout(const std::vector<uint8_t>& cells, const std::string& file) {
    SourceRefusals refusals;
    Page page;
    page.cells = cells;
    // Characters and colours come from one file here, so either kind of fault names it.
    page.chars_file = page.colours_file = file;
    page.refusals = &refusals;
    page.grids = false;
    check_layout(page);
    refusals.throw_first();
}

}  // namespace assettools
