#include "formats/content/font_source.h"

#include <cctype>
#include <sstream>

#include "formats/content/board_settings.h"
#include "formats/content/source_error.h"
#include "formats/content/source_read.h"

namespace assettools {
namespace {

// Glyph rows hold only '#' and '.'; any other line that starts with '#' is a comment.
bool is_pixel_row(const std::string& s) { return !s.empty() && s.find_first_not_of("#.") == std::string::npos; }
bool is_comment(const std::string& s) { return !s.empty() && s[0] == '#' && !is_pixel_row(s); }

std::string trimmed(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

ColumnFont font_parse(const std::string& text, const std::string& file) {
    ColumnFont font;
    const auto lines = split_lines(text);
    bool have_blank = false;
    auto place = [](size_t i) { return "line " + std::to_string(i + 1); };
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string head = trimmed(lines[i]);
        if (head.empty() || is_comment(head)) continue;
        std::string name;
        if (head == "blank") {
            if (have_blank) throw ToolError(file, place(i), "second blank column");
            name = "blank";
        } else if (head.rfind("glyph ", 0) == 0) {
            name = trimmed(head.substr(6));
            if (name.empty()) name.assign(1, ' ');
            if (name.size() != 1 && name != "space")
                throw ToolError(file, place(i), "glyph name \"" + name + "\" is not one character or space");
            if (font.glyphs.count(name)) throw ToolError(file, place(i), "glyph " + name + " is drawn twice");
        } else {
            throw ToolError(file, place(i), "expected \"glyph <character>\" or \"blank\"");
        }
        if (i + FontRows >= lines.size()) throw ToolError(file, place(i), "glyph " + name + " has fewer than 16 rows");
        const size_t width = lines[i + 1].size();
        if (width == 0 || width > 255)
            throw ToolError(file, place(i + 1), "glyph " + name + " is not 1..255 columns wide");
        for (int r = 0; r < FontRows; ++r) {
            const std::string& row = lines[i + 1 + r];
            if (row.size() != width)
                throw ToolError(file, place(i + 1 + r), "row is not as wide as the glyph's first row");
            const size_t bad = row.find_first_not_of("#.");
            if (bad != std::string::npos)
                throw ToolError(file, place(i + 1 + r) + " column " + std::to_string(bad + 1),
                                "pixel is not '#' or '.'");
        }
        if (i + 1 + FontRows < lines.size() && is_pixel_row(lines[i + 1 + FontRows]))
            throw ToolError(file, place(i + 1 + FontRows), "glyph " + name + " has more than 16 rows");
        const FontGlyph glyph{font.column_count(), static_cast<uint8_t>(width)};
        for (size_t c = 0; c < width; ++c)
            for (int r = 0; r < FontRows; ++r) font.bytes.push_back(lines[i + 1 + r][c] == '#' ? 0xFF : 0x00);
        if (name == "blank") {
            if (width != 1) throw ToolError(file, place(i), "blank is not one column");
            if (lines[i + 1 + 0].find('#') != std::string::npos || [&] {
                    for (int r = 0; r < FontRows; ++r)
                        if (lines[i + 1 + r][0] == '#') return true;
                    return false;
                }())
                throw ToolError(file, place(i), "blank column is not all clear");
            font.blank_column = glyph.first;
            have_blank = true;
        } else {
            font.glyphs[name] = glyph;
        }
        if (font.column_count() > FontMaxColumns)
            throw ToolError(file, place(i), "font is wider than " + std::to_string(FontMaxColumns) + " columns");
        i += FontRows;
    }
    if (!have_blank) throw ToolError(file, "end", "no blank column");
    return font;
}

ScrollText scroll_text_compile(const std::string& text, const ColumnFont& font, const std::string& file,
                               const BoardSettings& board) {
    ScrollText out;
    auto lines = split_lines(text);
    // The number put in keeps the rule the end page's number keeps.
    if (text.find("{PHONE}") != std::string::npos && board.phone.empty())
        throw ToolError(file, "{PHONE}", "board.txt must have a phone line for {PHONE}, has none; or use {CONTACT}");
    if (text.find("{PHONE}") != std::string::npos && !phone_is_valid(board.phone))
        throw ToolError(file, "{PHONE}",
                        "telephone number \"" + board.phone + "\" may hold only digits, blanks and + - ( )");
    if (text.find("{CONTACT}") != std::string::npos && board.reach().empty())
        throw ToolError(file, "{CONTACT}", "board.txt must have a contact or phone line for {CONTACT}, has none");
    for (std::string& line : lines)
        for (const auto& [field, value] : {std::pair<std::string, std::string>{"{PHONE}", board.phone},
                                           std::pair<std::string, std::string>{"{CONTACT}", board.reach()}})
            // The search goes on after the text put in, which may itself read like a field.
            for (size_t at = 0; (at = line.find(field, at)) != std::string::npos; at += value.size())
                line.replace(at, field.size(), value);
    // The texts run along the band in one line: lines join with one blank between them.
    size_t last = lines.size();
    while (last > 0 && trimmed(lines[last - 1]).empty()) --last;
    for (size_t l = 0; l < last; ++l) {
        const std::string line = lines[l];
        for (size_t c = 0; c <= line.size(); ++c) {
            if (c == line.size() && l + 1 == last) break;
            const char ch = c == line.size() ? ' ' : line[c];
            std::string name = ch == ' ' ? "space" : std::string(1, ch);
            if (!font.glyphs.count(name) && std::islower(static_cast<unsigned char>(ch)))
                name = std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(ch))));
            const auto g = font.glyphs.find(name);
            if (g == font.glyphs.end())
                throw ToolError(file, "line " + std::to_string(l + 1) + " column " + std::to_string(c + 1),
                                "character '" + std::string(1, ch) + "' has no glyph in the font");
            out.first.push_back(g->second.first);
            out.width.push_back(g->second.width);
            out.columns += g->second.width;
        }
    }
    if (out.first.empty()) throw ToolError(file, "line 1", "text is empty");
    // Column tables hold 320 blanks on each side and are indexed by 16-bit positions.
    if (out.columns + 640 > 0xFFFF)
        throw ToolError(file, "end", "text is wider than " + std::to_string(0xFFFF - 640) + " columns");
    return out;
}

}  // namespace assettools
