#include "formats/content/sprite_source.h"

#include <sstream>

#include "formats/content/source_error.h"

namespace assettools {
namespace {

struct Reader {
    std::vector<std::string> lines;
    std::string file;
    int legend[256];
    bool drawn[SpriteCount][2] = {};

    std::string place(size_t i) const { return "line " + std::to_string(i + 1); }
    [[noreturn]] void fail(size_t i, const std::string& rule) const { throw ToolError(file, place(i), rule); }

    void colour(size_t i, const std::string& line) {
        std::istringstream in(line.substr(7));
        std::string key;
        int index = -1;
        std::string rest;
        // "colour 0 1e2" is refused whole, not read as index 1.
        if (!(in >> key >> index) || key.size() != 1 || (in >> rest))
            fail(i, "expected \"colour <character> <index>\"");
        if (index < 0 || index > 127) fail(i, "index " + std::to_string(index) + " is not 0..127");
        legend[static_cast<unsigned char>(key[0])] = index;
    }

    size_t image(size_t i, const std::string& line, std::vector<uint8_t>& sheet) {
        std::istringstream in(line.substr(7));
        int n = -1, w = 0, h = 0;
        char x = 0;
        if (!(in >> n >> w >> x >> h) || x != 'x') fail(i, "expected \"sprite <0..6> <width>x<height>\"");
        if (n < 0 || n >= SpriteCount) fail(i, "sprite " + std::to_string(n) + " is not 0..6");
        if (!((w == SpriteSmallWidth || w == SpriteLargeWidth) && h == w - 3)) fail(i, "size is not 17x14 or 19x16");
        const int size = w == SpriteLargeWidth;
        if (drawn[n][size]) fail(i, "sprite " + std::to_string(n) + " is drawn twice in this size");
        drawn[n][size] = true;
        const int base = sprite_offset(n, w);
        for (int y = 0; y < h; ++y) {
            const size_t at = i + 1 + y;
            if (at >= lines.size()) fail(at, "image has fewer than " + std::to_string(h) + " rows");
            const std::string& row = lines[at];
            if (static_cast<int>(row.size()) != w) fail(at, "row is not " + std::to_string(w) + " pixels wide");
            for (int c = 0; c < w; ++c) {
                const int v = legend[static_cast<unsigned char>(row[c])];
                if (v < 0)
                    throw ToolError(file, place(at) + " column " + std::to_string(c + 1),
                                    std::string("character '") + row[c] + "' is not in the legend");
                sheet[base + y * w + c] = static_cast<uint8_t>(v);
            }
        }
        return i + h;
    }
};

}  // namespace

std::vector<uint8_t> sprites_compile(const std::string& text, const std::string& file) {
    Reader r;
    r.file = file;
    for (int& v : r.legend) v = -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        r.lines.push_back(line);
    }
    std::vector<uint8_t> sheet(SpriteSheetSize, 0);
    for (size_t i = 0; i < r.lines.size(); ++i) {
        const std::string& line = r.lines[i];
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("colour ", 0) == 0)
            r.colour(i, line);
        else if (line.rfind("sprite ", 0) == 0)
            i = r.image(i, line, sheet);
        else
            r.fail(i, "expected \"colour\" or \"sprite\"");
    }
    for (int n = 0; n < SpriteCount; ++n)
        for (int size = 0; size < 2; ++size)
            if (!r.drawn[n][size])
                throw ToolError(file, "end",
                                "sprite " + std::to_string(n) + " has no " + (size ? "19x16" : "17x14") + " image");
    return sheet;
}

}  // namespace assettools
