// The scrollers' column font and texts: font.txt holds the glyphs as drawings, the
// texts are plain text; both compile to the blocks the scrollers read.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "formats/content/board_settings.h"
#include "formats/content/source_refusals.h"

namespace assettools {

struct FontGlyph {
    uint16_t first = 0;  // first font column
    uint8_t width = 0;   // columns
};

struct ColumnFont {
    std::vector<uint8_t> bytes;               // 16 bytes a column, 00h clear, FFh set
    std::map<std::string, FontGlyph> glyphs;  // by name: one character, or "space"
    uint16_t blank_column = 0;

    uint16_t column_count() const { return static_cast<uint16_t>(bytes.size() / 16); }
};

constexpr int FontRows = 16;
// Column tables hold 16-bit byte offsets of the columns.
constexpr int FontMaxColumns = 0xFFFF / 16;

// Every line refused is added to `refusals`, and the font counts only when none was.
// What it returns with refusals still holds every glyph the file names (a faulty row
// read as far as it goes), so that the texts can be checked against it; nothing where a
// glyph's name or the whole font could not be read.
std::optional<ColumnFont> font_parse(const std::string& text, const std::string& file, SourceRefusals& refusals);
// The same, the first refusal thrown (ToolError).
ColumnFont font_parse(const std::string& text, const std::string& file);

struct ScrollText {
    std::vector<uint16_t> first;
    std::vector<uint8_t> width;
    uint32_t columns = 0;  // sum of the widths
};

// Line breaks count as single blanks; a lower-case letter without a glyph of its own
// uses its capital's.
// "{PHONE}" in the text stands for the board's telephone number, "{CONTACT}" for its
// contact (or the number where it has none). Every character refused is added to
// `refusals` with its place as the file has it (the fields not yet put in); the text
// counts only when none was.
ScrollText scroll_text_compile(const std::string& text, const ColumnFont& font, const std::string& file,
                               const BoardSettings& board, SourceRefusals& refusals);
// The same, the first refusal thrown (ToolError).
ScrollText scroll_text_compile(const std::string& text, const ColumnFont& font, const std::string& file,
                               const BoardSettings& board = {});

}  // namespace assettools
