#include "formats/content/sprite_source.h"

#include <sstream>

#include "formats/content/source_error.h"
#include "formats/content/source_read.h"

namespace assettools {
namespace {

// A legend key whose own line was refused: its pixels are not refused again.
constexpr int KeyRefused = -2;

bool is_keyword(const std::string& line) {
    return line.empty() || line[0] == '#' || line.rfind("colour ", 0) == 0 || line.rfind("sprite ", 0) == 0;
}

struct Reader {
    std::vector<std::string> lines;
    std::string file;
    SourceRefusals* refusals;
    int legend[256];
    bool drawn[SpriteCount][2] = {};

    std::string place(size_t i) const { return "line " + std::to_string(i + 1); }
    void refuse(size_t i, const std::string& rule) const { refusals->add(file, place(i), rule); }

    void colour(size_t i, const std::string& line) {
        std::istringstream in(line.substr(7));
        std::string key;
        int index = -1;
        std::string rest;
        // "colour 0 1e2" is refused whole, not read as index 1.
        if (!(in >> key >> index) || key.size() != 1 || (in >> rest)) {
            if (key.size() == 1) legend[static_cast<unsigned char>(key[0])] = KeyRefused;
            return refuse(i, "expected \"colour <character> <index>\"");
        }
        if (index < 0 || index > 127) {
            legend[static_cast<unsigned char>(key[0])] = KeyRefused;
            return refuse(i, "index " + std::to_string(index) + " is not 0..127");
        }
        legend[static_cast<unsigned char>(key[0])] = index;
    }

    // The line after a header that cannot be read: its rows, whatever their number, run
    // to the next keyword, comment or blank line.
    size_t skip_rows(size_t i) const {
        while (i + 1 < lines.size() && !is_keyword(lines[i + 1])) ++i;
        return i;
    }

    // Returns the last line of the image. Its rows are checked even where the header
    // was refused for its number, so that every pixel's fault is named.
    size_t image(size_t i, const std::string& line, std::vector<uint8_t>& sheet) {
        std::istringstream in(line.substr(7));
        int n = -1, w = 0, h = 0;
        char x = 0;
        if (!(in >> n >> w >> x >> h) || x != 'x') {
            refuse(i, "expected \"sprite <0..6> <width>x<height>\"");
            return skip_rows(i);
        }
        if (!((w == SpriteSmallWidth || w == SpriteLargeWidth) && h == w - 3)) {
            refuse(i, "size is not 17x14 or 19x16");
            return skip_rows(i);
        }
        const int size = w == SpriteLargeWidth;
        const bool placed = n >= 0 && n < SpriteCount;
        if (!placed)
            refuse(i, "sprite " + std::to_string(n) + " is not 0..6");
        else if (drawn[n][size])
            refuse(i, "sprite " + std::to_string(n) + " is drawn twice in this size");
        else
            drawn[n][size] = true;
        const int base = placed ? sprite_offset(n, w) : 0;
        for (int y = 0; y < h; ++y) {
            const size_t at = i + 1 + y;
            // The next keyword is taken for a header, not for a row.
            if (at >= lines.size() ||
                (!lines[at].empty() && (lines[at].rfind("colour ", 0) == 0 || lines[at].rfind("sprite ", 0) == 0))) {
                refuse(at, "image has fewer than " + std::to_string(h) + " rows");
                return at - 1;
            }
            // Counted in the file's characters: a UTF-8 one is a pixel, and in no legend.
            const std::vector<SourceChar> row = source_characters(lines[at]);
            if (static_cast<int>(row.size()) != w) refuse(at, "row is not " + std::to_string(w) + " pixels wide");
            for (int c = 0; c < w && c < static_cast<int>(row.size()); ++c) {
                const int v = row[c].bytes.size() == 1 ? legend[static_cast<unsigned char>(row[c].bytes[0])] : -1;
                if (v == -1)
                    refusals->add(file, place(at) + " column " + std::to_string(c + 1),
                                  "character '" + row[c].bytes + "' is not in the legend");
                else if (v >= 0 && placed)
                    sheet[base + y * w + c] = static_cast<uint8_t>(v);
            }
        }
        return i + h;
    }
};

}  // namespace

std::vector<uint8_t> sprites_compile(const std::string& text, const std::string& file, SourceRefusals& refusals) {
    Reader r;
    r.file = file;
    r.refusals = &refusals;
    for (int& v : r.legend) v = -1;
    r.lines = split_lines(text);
    std::vector<uint8_t> sheet(SpriteSheetSize, 0);
    for (size_t i = 0; i < r.lines.size() && !refusals.enough(); ++i) {
        const std::string& line = r.lines[i];
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("colour ", 0) == 0)
            r.colour(i, line);
        else if (line.rfind("sprite ", 0) == 0)
            i = r.image(i, line, sheet);
        else
            r.refuse(i, "expected \"colour\" or \"sprite\"");
    }
    // The balls missing in one size in one line: "sprites 0, 1 and 6 have no 17x14 image".
    for (int size = 0; size < 2 && !refusals.enough(); ++size) {
        std::vector<int> missing;
        for (int n = 0; n < SpriteCount; ++n)
            if (!r.drawn[n][size]) missing.push_back(n);
        if (missing.empty()) continue;
        std::string list;
        for (size_t k = 0; k < missing.size(); ++k)
            list += (k == 0 ? "" : k + 1 == missing.size() ? " and " : ", ") + std::to_string(missing[k]);
        refusals.add(file, "end",
                     (missing.size() == 1 ? "sprite " + list + " has" : "sprites " + list + " have") + " no " +
                         (size ? "19x16" : "17x14") + " image");
    }
    return sheet;
}

std::vector<uint8_t> sprites_compile(const std::string& text, const std::string& file) {
    SourceRefusals refusals;
    std::vector<uint8_t> sheet = sprites_compile(text, file, refusals);
    refusals.throw_first();
    return sheet;
}

}  // namespace assettools
