/*
 * Turns a drawn font into columns of bytes, and scroll texts into lists of glyph positions and
 * widths in that font. font_parse goes from header to header, checks the rows below each and
 * appends the glyph's columns, noting where they begin. scroll_text_compile needs the font and the
 * board's settings: it looks up each character, puts the number or contact in place of its field
 * and sums the widths. Both gather refusals and read on, so their results count only when there
 * were none; the shorter overloads throw the first refusal instead.
 */
#include "formats/content/font_source.h"

#include <cctype>
#include <sstream>

#include "formats/content/board_settings.h"
#include "formats/content/source_error.h"
#include "formats/content/source_read.h"
#include "formats/cp437.h"

namespace assettools {
namespace {

// Glyph rows hold only '#' and '.'; any other line that starts with '#' is a comment.
bool is_pixel_row(const std::string& s) { return !s.empty() && s.find_first_not_of("#.") == std::string::npos; }
// A line such as "###" is a pixel row and not a comment, so a comment needs some character other
// than '#' and '.'.
bool is_comment(const std::string& s) { return !s.empty() && s[0] == '#' && !is_pixel_row(s); }

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// A line that begins a glyph: whatever follows up to the next is the glyph's rows.
bool is_header(const std::string& line) {
    const std::string head = trimmed(line);
    return head == "blank" || head.rfind("glyph ", 0) == 0;
}

// Compares whole characters, so that at and the word's length count in the same unit as the column
// loop of scroll_text_compile.
bool spells(const std::vector<SourceChar>& chars, size_t at, const std::string& word) {
    if (at + word.size() > chars.size()) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (!chars[at + k].utf8 || chars[at + k].code != static_cast<unsigned char>(word[k])) return false;
    return true;
}

// Two digits and an h: 27 gives "1Bh".
std::string hex_byte(unsigned value) {
    const char* digits = "0123456789ABCDEF";
    return std::string{digits[(value >> 4) & 15], digits[value & 15], 'h'};
}

// A character as a refusal shows it: quoted where it has a shape, else its code.
std::string character_text(const SourceChar& c) {
    if (!c.utf8) return hex_byte(c.code) + " (not UTF-8)";
    if (c.code < 0x20 || c.code == 0x7F) return hex_byte(c.code);
    return "'" + c.bytes + "'";
}

// The glyph a character of the text takes: its own, or its capital's.
const FontGlyph* glyph_for(const ColumnFont& font, char ch) {
    // A space goes by the name "space", as in the font file. A small letter takes its capital's
    // glyph only when it has none of its own. The casts are needed because codes from 128 up are
    // negative where char is signed, which islower and toupper do not accept. The pointer returned
    // lasts as long as the font's glyphs are left unchanged.
    std::string name = ch == ' ' ? "space" : std::string(1, ch);
    if (!font.glyphs.count(name) && std::islower(static_cast<unsigned char>(ch)))
        name = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
    const auto g = font.glyphs.find(name);
    return g == font.glyphs.end() ? nullptr : &g->second;
}

}  // namespace

std::optional<ColumnFont> font_parse(const std::string& text, const std::string& file, SourceRefusals& refusals) {
    ColumnFont font;
    const auto lines = split_lines(text);
    // False once a glyph the file names is lost, so that no text is checked against a
    // font that lacks it.
    bool have_blank = false, names_whole = true;
    auto place = [](size_t i) { return "line " + std::to_string(i + 1); };
    const auto refuse = [&](const std::string& where, const std::string& rule) { refusals.add(file, where, rule); };
    for (size_t i = 0; i < lines.size() && !refusals.enough(); ++i) {
        const std::string head = trimmed(lines[i]);
        if (head.empty() || is_comment(head)) continue;
        // Kept because i moves past the rows before the later refusals name the header's line.
        const size_t header = i;
        std::string name;
        // A glyph that will not be kept is still read to its end, so its rows are checked and not
        // mistaken for headers.
        bool keep = true;
        if (head == "blank") {
            if (have_blank) {
                refuse(place(i), "second blank column");
                keep = false;
            }
            name = "blank";
        } else if (head.rfind("glyph ", 0) == 0) {
            name = trimmed(head.substr(6));
            if (name.empty()) name.assign(1, ' ');
            if (name.size() != 1 && name != "space") {
                refuse(place(i), "glyph name \"" + name + "\" is not one character or space");
                // The glyph meant here is unknown, so the font counts as lacking one. A glyph
                // drawn twice does not: its first drawing remains.
                keep = names_whole = false;
            } else if (font.glyphs.count(name)) {
                refuse(place(i), "glyph " + name + " is drawn twice");
                keep = false;
            }
        } else {
            refuse(place(i), "expected \"glyph <character>\" or \"blank\"");
            names_whole = false;
            // The rows under a header that cannot be read are not headers either.
            while (i + 1 < lines.size() && is_pixel_row(lines[i + 1])) ++i;
            continue;
        }
        // The rows run to the 16th line or to the next header, whichever comes first.
        std::vector<std::string> rows;
        // Takes any line but a header, so that a row with a wrong character is refused at its
        // column below and does not end the glyph.
        size_t at = i + 1;
        while (rows.size() < FontRows && at < lines.size() && !is_header(lines[at])) rows.push_back(lines[at++]);
        if (rows.size() < FontRows) refuse(place(i), "glyph " + name + " has fewer than 16 rows");
        const size_t width = rows.empty() ? 0 : rows[0].size();
        const bool width_ok = width > 0 && width <= 255;
        if (!rows.empty() && !width_ok) refuse(place(i + 1), "glyph " + name + " is not 1..255 columns wide");
        for (size_t r = 0; r < rows.size(); ++r) {
            if (width_ok && rows[r].size() != width)
                refuse(place(i + 1 + r), "row is not as wide as the glyph's first row");
            const size_t bad = rows[r].find_first_not_of("#.");
            if (bad != std::string::npos)
                refuse(place(i + 1 + r) + " column " + std::to_string(bad + 1), "pixel is not '#' or '.'");
        }
        // at is the first line not taken, and the loop's own step leads to it: with the header at
        // index 4 and rows at 5 to 20, i becomes 20 and the next turn starts at 21.
        i = at - 1;
        // Surplus rows get one refusal together and are skipped, since each would otherwise be
        // refused as an unknown header.
        if (rows.size() == FontRows && at < lines.size() && is_pixel_row(lines[at])) {
            refuse(place(at), "glyph " + name + " has more than 16 rows");
            while (i + 1 < lines.size() && is_pixel_row(lines[i + 1])) ++i;
        }
        if (name == "blank") {
            if (width_ok && width != 1) refuse(place(header), "blank is not one column");
            bool set = !rows.empty() && rows[0].find('#') != std::string::npos;
            for (const std::string& row : rows) set |= !row.empty() && row[0] == '#';
            if (set) refuse(place(header), "blank column is not all clear");
            have_blank = true;
        }
        // A glyph without a usable width is left out of the font, and texts that use it would be
        // refused for a fault already named here.
        if (!width_ok && keep) names_whole = false;
        if (!keep || !width_ok) continue;
        // The column count before the append is the glyph's first column: with 3 columns stored, a
        // glyph 5 wide starts at 3 and fills columns 3 to 7.
        const FontGlyph glyph{font.column_count(), static_cast<uint8_t>(width)};
        // Stored column after column, each from top to bottom, so a scroller can take one column
        // as a run of adjoining bytes. Missing rows and pixels count as clear, which keeps each
        // column at its full height even in a refused glyph.
        for (size_t c = 0; c < width; ++c)
            for (int r = 0; r < FontRows; ++r) {
                const bool drawn = static_cast<size_t>(r) < rows.size() && c < rows[r].size() && rows[r][c] == '#';
                font.bytes.push_back(drawn ? 0xFF : 0x00);
            }
        if (name == "blank")
            font.blank_column = glyph.first;
        else
            font.glyphs[name] = glyph;
        if (font.column_count() > FontMaxColumns) {
            refuse(place(header), "font is wider than " + std::to_string(FontMaxColumns) + " columns");
            return std::nullopt;
        }
    }
    // The rest of the file was not read, so a blank column further down cannot be called missing.
    if (refusals.enough()) return std::nullopt;
    if (!have_blank) refuse("end", "no blank column");
    if (!names_whole) return std::nullopt;
    return font;
}

ColumnFont font_parse(const std::string& text, const std::string& file) {
    SourceRefusals refusals;
    std::optional<ColumnFont> font = font_parse(text, file, refusals);
    refusals.throw_first();
    // Each path on which the parser returns nothing has added a refusal first, so throw_first has
    // already thrown in that case.
    return *font;
}

ScrollText scroll_text_compile(const std::string& text, const ColumnFont& font, const std::string& file,
                               const BoardSettings& board, SourceRefusals& refusals) {
    ScrollText out;
    // Adds to first and width together, so the two lists stay in step, one entry for each glyph.
    const auto put = [&](const FontGlyph& g) {
        out.first.push_back(g.first);
        out.width.push_back(g.width);
        out.columns += g.width;
    };
    const auto lines = split_lines(text);
    // The texts run along the band in one line: lines join with one blank between them.
    size_t last = lines.size();
    while (last > 0 && trimmed(lines[last - 1]).empty()) --last;
    for (size_t l = 0; l < last && !refusals.enough(); ++l) {
        const std::vector<SourceChar> chars = source_characters(lines[l]);
        const auto place = [&](size_t c) {
            return "line " + std::to_string(l + 1) + " column " + std::to_string(c + 1);
        };
        // Runs one place past the line's end, where c == chars.size() stands for the joining
        // blank; the last line breaks off before it. The lines "AB" and "C" give the four glyphs
        // A, B, space, C.
        for (size_t c = 0; c <= chars.size() && !refusals.enough(); ++c) {
            if (c == chars.size() && l + 1 == last) break;
            if (spells(chars, c, "{PHONE}") || spells(chars, c, "{CONTACT}")) {
                const bool phone = chars[c + 1].code == 'P';
                const std::string field = phone ? "{PHONE}" : "{CONTACT}";
                const std::string& value = phone ? board.phone : board.reach();
                // The number put in keeps the rule the end page's number keeps.
                if (phone && value.empty())
                    refusals.add(file, place(c),
                                 "board.txt must have a phone line for {PHONE}, has none; or use {CONTACT}");
                else if (phone && !phone_is_valid(value))
                    refusals.add(file, place(c),
                                 "telephone number \"" + value + "\" may hold only digits, blanks and + - ( )");
                else if (value.empty())
                    refusals.add(file, place(c), "board.txt must have a contact or phone line for {CONTACT}, has none");
                std::string named;  // each character without a glyph said once
                // The value is in code page 437, one byte for each character, so it is walked byte
                // by byte and changed to UTF-8 only for the refusal.
                for (char ch : value) {
                    if (const FontGlyph* g = glyph_for(font, ch)) {
                        put(*g);
                    } else if (named.find(ch) == std::string::npos) {
                        named.push_back(ch);
                        refusals.add(file, place(c),
                                     field + " holds '" +
                                         formats::utf8_encode(formats::cp437_to_unicode(static_cast<uint8_t>(ch))) +
                                         "', which has no glyph in the font");
                    }
                }
                // The loop's own step adds the last one: {PHONE} has 7 characters, so c moves by 6
                // here and then lands just past the brace.
                c += field.size() - 1;
                continue;
            }
            const SourceChar ch = c == chars.size() ? SourceChar{' ', true, " "} : chars[c];
            // Only a byte can name a glyph; a character of more bytes has none.
            const FontGlyph* g = ch.bytes.size() == 1 ? glyph_for(font, ch.bytes[0]) : nullptr;
            if (g)
                put(*g);
            else
                refusals.add(file, place(c), "character " + character_text(ch) + " has no glyph in the font");
        }
    }
    // Also reached by a file of blank lines only, since those were taken off the end above.
    if (last == 0) refusals.add(file, "line 1", "text is empty");
    // Column tables hold 320 blanks on each side and are indexed by 16-bit positions.
    if (out.columns + 640 > 0xFFFF)
        refusals.add(file, "end", "text is wider than " + std::to_string(0xFFFF - 640) + " columns");
    return out;
}

ScrollText scroll_text_compile(const std::string& text, const ColumnFont& font, const std::string& file,
                               const BoardSettings& board) {
    SourceRefusals refusals;
    ScrollText out = scroll_text_compile(text, font, file, board, refusals);
    // Comes before the return, as a refused character is simply absent from the lists.
    refusals.throw_first();
    return out;
}

}  // namespace assettools
