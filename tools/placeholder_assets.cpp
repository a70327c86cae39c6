// Writes a simple but rule-keeping set of embedded blocks, so the intro links and runs
// before the real content is compiled. Usage: placeholder_assets <generated dir>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Sixteen decimal values go on a line. The count in decl is not checked against v: a larger one
// would leave zeros at the array's end, a smaller one would not compile.
void write_array(std::ofstream& out, const char* decl, const std::vector<unsigned>& v) {
    out << decl << " = {";
    for (size_t i = 0; i < v.size(); ++i) out << (i % 16 ? " " : "\n    ") << v[i] << ",";
    out << "\n};\n";
}

std::vector<unsigned> picture() {
    std::vector<unsigned> p(64768, 0);
    // The remainder keeps the pattern in entries 7 to 104: x 319, y 158 gives 119 + 1 = 120, 22
    // after the remainder, so entry 29. Rows 159 to 199 stay zero.
    for (int y = 0; y < 159; ++y)
        for (int x = 0; x < 320; ++x) p[y * 320 + x] = 7 + ((x + y) / 4 + (x ^ y) % 2) % 98;
    for (int y = 50; y < 65; ++y)
        for (int x = 160; x < 180; ++x) p[y * 320 + x] = 6;
    // The palette follows the 320 x 200 pixels, three 6-bit components an entry.
    unsigned* pal = &p[64000];
    auto set = [&](int e, int r, int g, int b) { pal[3 * e] = r; pal[3 * e + 1] = g; pal[3 * e + 2] = b; };
    set(1, 25, 25, 25); set(2, 37, 37, 37); set(3, 50, 50, 50); set(4, 63, 63, 63);
    set(5, 63, 0, 0); set(6, 63, 63, 0);
    // This ramp also covers entries 21 and 22, so their own colours must be set after it.
    for (int e = 7; e < 105; ++e) set(e, 0, (e - 7) * 40 / 98, 10 + (e - 7) * 50 / 98);
    set(21, 30, 0, 0); set(22, 8, 4, 16);
    // Adding 4 before dividing by 9 rounds to the nearest: green falls from 63 to 63 - 373 / 9 =
    // 22 and blue rises from 0 to 3.
    for (int i = 0; i < 10; ++i) set(105 + i, 63, 63 - (41 * i + 4) / 9, (3 * i + 4) / 9);
    const int green[13] = {63, 58, 53, 47, 42, 37, 32, 26, 21, 16, 10, 5, 0};
    for (int i = 0; i < 13; ++i) set(115 + i, 63, green[i], 0);
    return p;
}

// Character and attribute pairs: 25 blanks, two cells for each of the 14 characters and a closing
// cell make 54, the count main declares.
std::vector<unsigned> banner() {
    std::vector<unsigned> b;
    for (int i = 0; i < 25; ++i) { b.push_back(0x20); b.push_back(0x07); }
    const std::string name = "LUNA GROVE BBS";
    int letter = 0;
    for (char c : name) {
        b.push_back(0xFA); b.push_back(0x8C);
        b.push_back(static_cast<unsigned char>(c));
        // The counter moves on only at letters, so a space does not disturb the alternation of
        // 0x0E and 0x0A.
        b.push_back(c == ' ' ? 0x8C : (letter++ % 2 ? 0x0A : 0x0E));
    }
    b.push_back(0xFA); b.push_back(0x8C);
    return b;
}

// The top row takes cells 25 to 53 from the banner, so ban must hold all 54 cells; the call line
// goes in the second row from column 27.
std::vector<unsigned> end_page(const std::vector<unsigned>& ban) {
    std::vector<unsigned> e(80 * 24 * 2);
    for (int i = 0; i < 80 * 24; ++i) { e[2 * i] = 0x20; e[2 * i + 1] = 0x07; }
    for (int c = 0; c < 80; ++c) {
        unsigned ch = c % 2 ? 0xDB : (c < 40 ? 0x10 : 0x11), at = c % 2 ? 0xC0 : 0x8C;
        if (c >= 25 && c <= 53) { ch = ban[2 * c]; at = ban[2 * c + 1]; }
        e[2 * c] = ch; e[2 * c + 1] = at;
    }
    const std::string call = "  CALL LUNA GROVE BBS   ";
    for (size_t i = 0; i < call.size(); ++i) { e[2 * (80 + 27 + i)] = call[i]; e[2 * (80 + 27 + i) + 1] = 0x09; }
    return e;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) { std::fprintf(stderr, "usage: placeholder_assets <dir>\n"); return 2; }
    const std::string dir = argv[1];
    {
        // These constants size the arrays written below, so a change to either side needs the
        // other. The braces close the header before the second file is begun.
        std::ofstream h(dir + "/assets/asset_sizes.h");
        h << "#pragma once\n#include <cstdint>\n"
             "constexpr uint16_t FontColumnCount = 17;\nconstexpr uint16_t FontBlankColumn = 0;\n"
             "constexpr uint16_t TitleTextCount = 3;\nconstexpr uint16_t TitleTextColumns = 32;\n"
             "constexpr uint16_t WaveTextCount = 5;\nconstexpr uint16_t WaveTextColumns = 64;\n"
             "constexpr uint32_t RadModuleSize = 101;\n";
    }
    std::ofstream out(dir + "/assets/placeholder_assets.cpp");
    out << "#include \"assets/assets.h\"\n";
    write_array(out, "uint8_t Picture[64768]", picture());
    const auto ban = banner();
    write_array(out, "const uint8_t Banner[54 * 2]", ban);
    write_array(out, "const uint8_t EndPage[80 * 24 * 2]", end_page(ban));
    // Column 0 stays blank, as FontBlankColumn expects. The other 16 hold two hollow boxes, each
    // six columns wide with a gap of two.
    std::vector<unsigned> font(17 * 16, 0);
    for (int c = 1; c < 17; ++c)
        for (int r = 0; r < 16; ++r)
            font[c * 16 + r] = ((c - 1) % 8 < 6 && (r < 2 || r > 13 || (c - 1) % 8 < 2 || (c - 1) % 8 > 3)) ? 0xFF : 0;
    write_array(out, "const uint8_t Font[FontColumnCount * 16]", font);
    write_array(out, "const uint16_t TitleTextFirst[TitleTextCount]", {1, 9, 1});
    write_array(out, "const uint8_t TitleTextWidth[TitleTextCount]", {8, 8, 16});
    write_array(out, "const uint16_t WaveTextFirst[WaveTextCount]", {1, 9, 1, 9, 1});
    write_array(out, "const uint8_t WaveTextWidth[WaveTextCount]", {8, 8, 16, 16, 16});
    write_array(out, "const uint8_t WaveColourTable[16]",
                {115, 115, 116, 117, 118, 119, 120, 121, 121, 122, 123, 124, 125, 126, 127, 127});
    std::vector<unsigned> sheet(3794, 0);
    for (int size = 0; size < 2; ++size)
        for (int i = 0; i < 7; ++i) {
            // Seven 17x14 images take 7 x 238 = 1666 bytes, where the seven of 19x16 begin; 7 x
            // 304 more end at 3794.
            const int w = size ? 19 : 17, h = w - 3, base = size ? 1666 + 304 * i : 238 * i;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const double dx = (x - (w - 1) / 2.0) / (w / 2.0), dy = (y - (h - 1) / 2.0) / (h / 2.0);
                    const double d = dx * dx + dy * dy;
                    // As d stays below 1, the shade is at most 9 and the entry within 105 to 114:
                    // d = 0.5 gives 109. Pixels outside the ellipse stay 0.
                    if (d < 1.0) sheet[base + y * w + x] = 105 + static_cast<int>(d * 9.99);
                }
            // The marks go in after the shading, which would otherwise cover them; two of them
            // shift with i so that neighbouring images differ.
            sheet[base + (h / 2) * w + w / 2] = 5;
            sheet[base + (h / 2 - 2) * w + w / 2 - 3 + i % 3] = 21;
            sheet[base + (h / 2 + 2) * w + w / 2 + 2 - i % 2] = 22;
        }
    write_array(out, "const uint8_t SpriteSheet[3794]", sheet);
    std::vector<unsigned> size_table(256), image_table(256);
    for (int a = 0; a < 256; ++a) {
        // Size and offset must change at the same indices: 1666 is the first image 19 wide, 0 the
        // first 17 wide.
        size_table[a] = (a >= 32 && a <= 95) ? 19 : 17;
        image_table[a] = (a >= 32 && a <= 95) ? 1666 : 0;
    }
    write_array(out, "const uint8_t SpriteSizeTable[256]", size_table);
    write_array(out, "const uint16_t SpriteImageTable[256]", image_table);
    write_array(out, "const uint8_t MorphTintTable[9 * 3]",
                {0, 0, 0, 0, 0, 40, 0, 40, 0, 0, 40, 40, 40, 0, 0, 40, 0, 40, 0, 24, 48, 0, 48, 24, 20, 0, 40});
    // A tiny module: one instrument, one pattern holding one note on channel 0.
    std::vector<unsigned> rad = {'R', 'A', 'D', ' ', 'p', 'l', 'a', 'c', 'e', 'h', 'o', 'l', 'd', 'e', 'r', ' ', 0x10, 0x06};
    for (unsigned b : {1u, 0x01u, 0x01u, 0x10u, 0x10u, 0xF2u, 0xF2u, 0x54u, 0x54u, 0x06u, 0u, 0u}) rad.push_back(b);
    rad.push_back(0);           // end of instruments
    rad.push_back(1);           // order length
    rad.push_back(0);           // pattern 0
    // The 33 bytes so far and the table of 32 two-byte offsets put the pattern at 97. Offsets are
    // stored low byte first, and the 31 unused ones are zero.
    const unsigned pattern_at = static_cast<unsigned>(rad.size()) + 64;
    rad.push_back(pattern_at & 0xFF); rad.push_back(pattern_at >> 8);
    for (int i = 1; i < 32; ++i) { rad.push_back(0); rad.push_back(0); }
    for (unsigned b : {0x80u, 0x80u, 0x4Au, 0x10u}) rad.push_back(b);  // line 0 (last): ch 0, A-4, instrument 1
    // 97 bytes and the pattern's four make 101, which must match RadModuleSize in the header
    // already written.
    if (rad.size() != 101) { std::fprintf(stderr, "placeholder module size %zu\n", rad.size()); return 1; }
    write_array(out, "const uint8_t RadModule[RadModuleSize]", rad);
    return 0;
}
