/*
 * Builds the table of 256 glyphs either from PSF1 fonts or from a raw glyph file. On the font path
 * each file is read whole, checked and turned into a glyph array with a character index; then
 * every code is mapped to Unicode and looked up font by font. Failures are thrown as FormatError,
 * so a returned table has all its codes filled.
 */
#include "formats/text_font.h"

#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>

#include "formats/cp437.h"
#include "formats/format_error.h"

namespace formats {
namespace {

// Stand-ins where the fonts lack the exact character.
const std::map<uint16_t, uint16_t> Alternates = {{0x00A0, 0x0020}, {0x25BA, 0x25B6}, {0x25C4, 0x25C0}};

struct PsfFont {
    std::vector<uint8_t> glyphs;  // 16 bytes a glyph
    std::map<uint16_t, size_t> by_char;
};

// gzread passes a file without a gzip header through unchanged, so an uncompressed font loads too.
bool read_gz(const std::string& path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buffer[65536];
    int n;
    while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
    gzclose(f);
    // gzread gives 0 at the end and -1 on an error, so bytes gathered before an error are not
    // accepted.
    return n == 0;
}

// PSF1: magic 36h 04h, mode (bit 0: 512 glyphs, bit 1: Unicode table), glyph height.
PsfFont load_psf1(const std::string& path) {
    std::vector<uint8_t> d;
    if (!read_gz(path, d) || d.size() < 4 || d[0] != 0x36 || d[1] != 0x04 || d[3] != 16 || !(d[2] & 0x02))
        throw FormatError(path, "header", "is not an 8x16 PSF1 font with a Unicode table");
    const size_t count = (d[2] & 0x01) ? 512 : 256;
    // The Unicode table starts after the 4-byte header and the glyphs: at 4100 for 256 glyphs, at
    // 8196 for 512.
    const size_t table = 4 + count * 16;
    if (d.size() < table) throw FormatError(path, "glyphs", "font ends inside its glyphs");
    PsfFont font;
    font.glyphs.assign(d.begin() + 4, d.begin() + static_cast<long>(table));
    size_t glyph = 0;
    // FFFFh closes one glyph's list, so 41h 00h FFh FFh read at glyph 65 maps U+0041 to 65.
    // Stopping at count keeps each stored index inside the glyph array.
    for (size_t i = table; i + 1 < d.size() && glyph < count; i += 2) {
        const uint16_t v = static_cast<uint16_t>(d[i] | d[i + 1] << 8);
        if (v == 0xFFFF)
            ++glyph;
        else if (v != 0xFFFE)
            font.by_char.emplace(v, glyph);
    }
    return font;
}

// The result points into the font's own vector, so it holds only while fonts is alive and
// unchanged.
const uint8_t* find(const std::vector<PsfFont>& fonts, uint16_t ch) {
    for (const PsfFont& f : fonts) {
        auto it = f.by_char.find(ch);
        if (it != f.by_char.end()) return &f.glyphs[it->second * 16];
    }
    return nullptr;
}

}  // namespace

TextGlyphs text_font_load(const std::vector<std::string>& psf_gz_paths) {
    std::vector<PsfFont> fonts;
    for (const std::string& path : psf_gz_paths) fonts.push_back(load_psf1(path));
    TextGlyphs glyphs{};
    for (int code = 0; code < 256; ++code) {
        // Every character of the code page lies in the fonts' 16-bit range.
        const auto ch = static_cast<uint16_t>(cp437_to_unicode(static_cast<uint8_t>(code)));
        const uint8_t* glyph = find(fonts, ch);
        const auto alt = Alternates.find(ch);
        if (!glyph && alt != Alternates.end()) glyph = find(fonts, alt->second);
        if (!glyph) {
            char what[48];
            std::snprintf(what, sizeof what, "no glyph for code %02Xh (U+%04X)", code, ch);
            throw FormatError(psf_gz_paths.empty() ? "text font" : psf_gz_paths.back(), "glyphs", what);
        }
        for (int row = 0; row < 16; ++row) glyphs[code][row] = glyph[row];
    }
    return glyphs;
}

TextGlyphs text_glyphs_read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatError(path, "open", "cannot be read");
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() != TextGlyphsFileSize)
        throw FormatError(path, "size", "is not a glyph file of " + std::to_string(TextGlyphsFileSize) + " bytes");
    TextGlyphs glyphs{};
    // The size check above keeps the indices in range; byte 1050 is row 10 of code 65.
    for (size_t i = 0; i < bytes.size(); ++i) glyphs[i / 16][i % 16] = static_cast<uint8_t>(bytes[i]);
    return glyphs;
}

}  // namespace formats
