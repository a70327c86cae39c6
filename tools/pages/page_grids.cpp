/*
 * Turns character and attribute cells into two editable texts, one line a row. The characters are
 * decoded from code page 437 and written as UTF-8. For the colours, the attributes in use are
 * gathered first, then each gets a key, and only then are the legend and the rows written from the
 * same map.
 */
#include "tools/pages/page_grids.h"

#include <cstdio>
#include <map>

#include "formats/cp437.h"
#include "tools/common/tool_error.h"
#include "formats/content/text_pages.h"

namespace assettools {
namespace {

struct Key {
    char key;
    uint8_t attr;
};
// An attribute listed here gets its fixed key when the cells use it.
constexpr Key KnownKeys[] = {{'b', 0x01}, {'g', 0x02}, {'r', 0x04}, {'m', 0x05}, {'w', 0x07}, {'B', 0x09}, {'G', 0x0A},
                             {'c', 0x0B}, {'R', 0x0C}, {'M', 0x0D}, {'Y', 0x0E}, {'W', 0x0F}, {'u', 0x11}, {'U', 0x19},
                             {'k', 0x4B}, {'z', 0x84}, {'x', 0x8C}, {'Z', 0x8F}, {'q', 0xC0}};

}  // namespace

std::string page_characters_text(const std::vector<uint8_t>& cells) {
    std::string text;
    for (int r = 0; r < PageRows; ++r) {
        for (int c = 0; c < PageColumns; ++c)
            text += formats::utf8_encode(formats::cp437_to_unicode(cells[2 * (r * PageColumns + c)]));
        text += "\n";
    }
    return text;
}

std::string page_colours_text(const std::vector<uint8_t>& cells, const std::string& file) {
    std::map<uint8_t, char> keys;
    bool used[256] = {};
    for (size_t i = 1; i < cells.size(); i += 2) used[cells[i]] = true;
    std::string taken;
    for (const Key& k : KnownKeys)
        if (used[k.attr]) keys[k.attr] = k.key;
    // Keys of unused attributes are reserved too, so no fresh key can be mistaken for a familiar
    // one.
    for (const Key& k : KnownKeys) taken.push_back(k.key);
    // Any printable key but '#', which starts a comment, and the blank.
    char next = '!';
    // Fresh keys go out in ascending order of attribute: '!' first, then '"', then '$', as '#' is
    // passed over.
    for (int a = 0; a < 256; ++a) {
        if (!used[a] || keys.count(static_cast<uint8_t>(a))) continue;
        while (next == '#' || taken.find(next) != std::string::npos) ++next;
        if (next > '~')
            throw ToolError(file, "colours", "art must use at most 93 attributes (one key each), uses more");
        keys[static_cast<uint8_t>(a)] = next;
        taken.push_back(next);
    }
    std::string text =
        "# Attributes of the EndPage's cells, one key a cell (see the legend). Rows 0 and 1\n"
        "# are made from board.txt whatever they hold here.\n";
    // The legend goes before the rows because read_colours looks each key up as it meets it.
    for (const auto& [attr, key] : keys) {
        char line[16];
        std::snprintf(line, sizeof line, "colour %c %02X\n", key, attr);
        text += line;
    }
    for (int r = 0; r < PageRows; ++r) {
        for (int c = 0; c < PageColumns; ++c) text.push_back(keys[cells[2 * (r * PageColumns + c) + 1]]);
        text += "\n";
    }
    return text;
}

}  // namespace assettools
