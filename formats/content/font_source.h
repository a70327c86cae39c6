// The scrollers' column font and texts: font.txt holds the glyphs as drawings, the
// texts are plain text; both compile to the blocks the scrollers read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "formats/content/board_settings.h"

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

ColumnFont font_parse(const std::string& text, const std::string& file);

struct ScrollText {
    std::vector<uint16_t> first;
    std::vector<uint8_t> width;
    uint32_t columns = 0;  // sum of the widths
};

// Line breaks count as single blanks; a lower-case letter without a glyph of its own
// uses its capital's.
// "{PHONE}" in the text stands for the board's telephone number, "{CONTACT}" for its
// contact (or the number where it has none).
ScrollText scroll_text_compile(const std::string& text, const ColumnFont& font, const std::string& file,
                               const BoardSettings& board = {});

}  // namespace assettools
