/*
 * Writes a palette as text for paint programs, in the format that the file name's ending asks for.
 * The GIMP form gives each entry its number and its role from palette_entry_role, while the JASC
 * form has the colours alone. Nothing is written to disk here: the caller gets the text, or a
 * ToolError for another ending.
 */
#include "tools/kit/palette_export.h"

#include <cstdio>

#include "tools/common/tool_error.h"
#include "formats/content/picture_source.h"

namespace assettools {
namespace {

// Only `s` is brought to lower case, so `end` must be given in it: "BOARD.GPL" ends with ".gpl".
bool ends_with(const std::string& s, const std::string& end) {
    if (s.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - end.size() + i])) != end[i]) return false;
    return true;
}

std::string entry_line(const std::array<uint8_t, 3>& c, const char* tail) {
    char line[32];
    std::snprintf(line, sizeof line, "%3u %3u %3u%s", c[0], c[1], c[2], tail);
    return line;
}

}  // namespace

std::string palette_entry_role(int entry) {
    // The first match wins: a listed fixed entry keeps its own role even if it lies in one of the
    // ranges below.
    for (const FixedEntry& f : picture_fixed_entries())
        if (f.index == entry) return std::string("fixed: ") + f.role;
    if (entry >= SpriteRampFirst && entry <= SpriteRampLast) return std::string("fixed: ") + SpriteRampRole;
    if (entry >= PictureLowEntries) return "unused: the lens's copy, keep black";
    return "free";
}

std::string palette_file_text(const std::string& file, const std::vector<std::array<uint8_t, 3>>& palette) {
    std::string text;
    if (ends_with(file, ".gpl")) {
        text =
            "GIMP Palette\nName: board picture\nColumns: 16\n"
            "# Paint with the free entries; the fixed ones are the show's own colours.\n";
        // The palette must have all 256 entries. A black entry 200 gives "  0   0   0", a tab and
        // "200 unused: the lens's copy, keep black".
        for (int e = 0; e < 256; ++e)
            text += entry_line(palette[e], "\t") + std::to_string(e) + " " + palette_entry_role(e) + "\n";
    } else if (ends_with(file, ".pal")) {
        text = "JASC-PAL\r\n0100\r\n256\r\n";
        for (int e = 0; e < 256; ++e) {
            const auto& c = palette[e];
            text += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) + "\r\n";
        }
    } else {
        throw ToolError(file, "name", "must end in .gpl (GIMP) or .pal (JASC), is \"" + file + "\"");
    }
    return text;
}

}  // namespace assettools
