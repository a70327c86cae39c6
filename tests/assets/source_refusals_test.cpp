// The content compilers refuse a source that breaks a rule with one line naming the
// file, the place and the rule. Each table starts from a small valid source and breaks
// it in one place.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include <png.h>

#include "formats/dac_colour.h"
#include "formats/png_indexed.h"
#include "tests/assets/asset_fixture.h"
#include "formats/content/board_settings.h"
#include "tools/common/tool_error.h"
#include "formats/content/font_source.h"
#include "formats/content/text_pages.h"
#include "formats/content/picture_source.h"
#include "formats/content/sprite_source.h"

namespace {

using namespace assettools;
using formats::dac_to_8bit;
using formats::IndexedImage;
using formats::png_read_indexed;

// Takes the step as a callable, so that compilers with different arguments share one catch; what
// the step returns is dropped. An exception that is not a ToolError passes through and fails the
// test.
template <typename F>
std::string refusal(F compile) {
    try {
        compile();
    } catch (const ToolError& e) {
        return e.what();
    }
    return "accepted";
}

// ---- picture ----

IndexedImage valid_picture() {
    // The 128 palette entries start black because the vector value-initialises them; the fixed
    // entries and the ramp go in afterwards.
    IndexedImage img{320, 159, std::vector<uint8_t>(320 * 159, 7), std::vector<std::array<uint8_t, 3>>(128)};
    for (const FixedEntry& f : picture_fixed_entries())
        img.palette[f.index] = {dac_to_8bit(f.r), dac_to_8bit(f.g), dac_to_8bit(f.b)};
    // Fills the inside of the ramp, 106 to 113; its ends, 105 and 114, come from the fixed
    // entries. In whole numbers i = 1 gives green 63 - 41 / 9 = 59 and blue 0, and i = 8 gives
    // green 63 - 328 / 9 = 27 and blue 24 / 9 = 2. Blue repeats between neighbours (0, 0, 1, 1, 1,
    // 2, 2, 2), so the ramp rule has to let equal steps pass.
    for (int i = 1; i < 9; ++i)
        img.palette[105 + i] = {255, dac_to_8bit(static_cast<uint8_t>(63 - 41 * i / 9)),
                                dac_to_8bit(static_cast<uint8_t>(3 * i / 9))};
    return img;
}

struct PictureCase {
    const char* what;
    std::function<void(IndexedImage&)> damage;
    const char* message;
};

TEST(PictureRefusals, EachRuleNamesItsPixelOrEntry) {
    ASSERT_EQ(refusal([] { picture_compile(valid_picture(), "p.png"); }), "accepted");
    // Colours are set in 8-bit steps, but the messages speak in the DAC's 0..63: 4 reads as 1, 251
    // as 62, and 200 as 49, since 200 x 63 / 255 is 49.4. A palette cut to 20 entries reads as
    // black past its end, and 21 is the first fixed entry to suffer.
    const PictureCase cases[] = {
        {"height",
         [](auto& i) {
             // The buffer grows with the height, so the picture stays consistent in itself and the
             // size rule is the one broken.
             i.height = 200;
             i.pixels.resize(320 * 200);
         },
         "p.png: header: image is 320x200, not 320x159"},
        {"upper index", [](auto& i) { i.pixels[5 * 320 + 17] = 128; }, "p.png: pixel 17,5: index 128 is not 0..127"},
        {"upper entry",
         [](auto& i) {
             i.palette.resize(256);
             i.palette[200] = {0, 4, 0};
         },
         "p.png: palette entry 200 (the lens's tinted copy of 0-127): entries 128-255 must be black"},
        {"red lines",
         [](auto& i) {
             i.palette[5] = {255, 4, 0};
         },
         "p.png: palette entry 5 (red, the band's frame lines): must be 63,0,0, is 63,1,0"},
        {"pulse yellow",
         [](auto& i) {
             i.palette[6] = {255, 251, 0};
         },
         "p.png: palette entry 6 (the pulsing yellow): must be 63,63,0, is 63,62,0"},
        {"short palette", [](auto& i) { i.palette.resize(20); },
         "p.png: palette entry 21 (a spot colour of the balls): must be 34,4,2, is 0,0,0"},
        {"spot colour",
         [](auto& i) {
             i.palette[22] = {200, 200, 200};
         },
         "p.png: palette entry 22 (a spot colour of the balls): must be 5,4,14, is 49,49,49"},
        {"wave ramp",
         [](auto& i) {
             i.palette[121] = {255, 0, 0};
         },
         "p.png: palette entry 121 (the wave scroll's ramp): must be 63,32,0, is 63,0,0"},
        {"sprite ramp turns",
         [](auto& i) {
             // Yellow keeps red at 63, but its green of 63 follows 45 at entry 109, so green
             // climbs again in the middle of the ramp.
             i.palette[110] = {255, 255, 0};
         },
         "p.png: palette entry 110 (the balls' ramp): must keep red 63 with green falling and blue rising from 105 to 114, is 63,63,0"},
    };
    for (const PictureCase& c : cases) {
        IndexedImage img = valid_picture();
        c.damage(img);
        EXPECT_EQ(refusal([&] { picture_compile(img, "p.png"); }), c.message) << c.what;
    }
}

// A 2x2 true-colour PNG, as a paint program saves a picture that lost its palette.
std::string rgb_png() {
    const std::string path = assettest::scratch_file("rgb.png", "");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng writes through the FILE but does not own it, so the function closes it itself. That
    // also flushes the last bytes before the reader opens the path.
    png_init_io(png, f);
    png_set_IHDR(png, info, 2, 2, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One black row of 2 pixels x 3 bytes, written twice for the height of 2.
    uint8_t row[6] = {};
    png_write_row(png, row);
    png_write_row(png, row);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return path;
}

TEST(PictureRefusals, OnlyAnEightBitIndexedPngIsRead) {
    // The first file is a real PNG with the wrong colour type; the second lacks the PNG signature
    // and fails before a header is read.
    const std::string rgb = rgb_png();
    EXPECT_EQ(refusal([&] { png_read_indexed(rgb); }), rgb + ": header: is not an 8-bit indexed image");
    const std::string path = assettest::scratch_file("not.png", "GIF89a, not a PNG at all");
    EXPECT_EQ(refusal([&] { png_read_indexed(path); }), path + ": header: is not a readable PNG file (Not a PNG file)");
}

// ---- sprites ----

std::string valid_sprites() {
    // Three legend lines, then a heading and its rows for each image, so line numbers can be
    // worked out. A 17x14 image takes 15 lines, which puts sprite 3 at 4 + 3 x 15 = 49. The 19x16
    // set starts at 109 with 17 lines an image, so its sprite 6 is at 109 + 6 x 17 = 211.
    std::string s = "colour . 0\ncolour 0 105\ncolour r 5\n";
    for (int w : {17, 19})
        for (int i = 0; i < 7; ++i) {
            s += "sprite " + std::to_string(i) + " " + std::to_string(w) + "x" + std::to_string(w - 3) + "\n";
            for (int y = 0; y < w - 3; ++y) s += '.' + std::string(w - 2, '0') + "r\n";
        }
    return s;
}

struct TextCase {
    const char* from;
    const char* to;
    const char* message;
};

// Works on a copy, so the caller's source stays whole. If the search text is missing, the note in
// brackets is compiled as the source, and a stale case shows up as a mismatch.
std::string replaced(std::string text, const TextCase& c) {
    const size_t at = text.find(c.from);
    if (at == std::string::npos) return "(no \"" + std::string(c.from) + "\" in the source)";
    return text.replace(at, std::strlen(c.from), c.to);
}

TEST(SpriteRefusals, EachRuleNamesItsLine) {
    const std::string valid = valid_sprites();
    ASSERT_EQ(refusal([&] { sprites_compile(valid, "s.txt"); }), "accepted");
    const TextCase cases[] = {
        {"colour r 5", "colour r 128", "s.txt: line 3: index 128 is not 0..127"},
        {"sprite 3 17x14", "sprite 3 18x15", "s.txt: line 49: size is not 17x14 or 19x16"},
        {"sprite 3 17x14", "sprite 7 17x14", "s.txt: line 49: sprite 7 is not 0..6"},
        {"sprite 3 17x14", "sprite 2 17x14", "s.txt: line 49: sprite 2 is drawn twice in this size"},
        {".000000000000000r\n", ".00000000000000r\n", "s.txt: line 5: row is not 17 pixels wide"},
        {".000000000000000r\n", ".0000000x0000000r\n", "s.txt: line 5 column 9: character 'x' is not in the legend"},
        {"sprite 6 19x16", "sprite 5 19x16", "s.txt: line 211: sprite 5 is drawn twice in this size"},
        {"colour 0 105", "colours 0 105", "s.txt: line 2: expected \"colour\" or \"sprite\""},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(refusal([&] { sprites_compile(replaced(valid, c), "s.txt"); }), c.message)
            << c.from << " -> " << c.to;
    }
    // Cut just before the last image. That it is missing shows when the text has run out, so the
    // place is the end and not a line.
    EXPECT_EQ(refusal([&] { sprites_compile(valid.substr(0, valid.find("sprite 6 19x16")), "s.txt"); }),
              "s.txt: end: sprite 6 has no 19x16 image");
}

// ---- font and texts ----

std::string glyph(const std::string& name, const std::string& row, int rows = 16) {
    // A full glyph takes 17 lines, heading included. The font tests pass 15 or 17 rows to miss the
    // sixteen by one either way.
    std::string s = name + "\n";
    for (int r = 0; r < rows; ++r) s += row + "\n";
    return s;
}

std::string valid_font() {
    return "# tiny font\n" + glyph("blank", ".") + glyph("glyph space", "....") + glyph("glyph A", ".##.") +
           glyph("glyph !", "#.");
}

TEST(FontRefusals, EachRuleNamesItsLine) {
    ASSERT_EQ(refusal([] { font_parse(valid_font(), "f.txt"); }), "accepted");
    const TextCase cases[] = {
        {"blank\n.\n", "blank\n#\n", "f.txt: line 2: blank column is not all clear"},
        {"blank\n.\n", "blank\n..\n", "f.txt: line 4: row is not as wide as the glyph's first row"},
        {"glyph A\n.##.\n", "glyph A\n.#x.\n", "f.txt: line 37 column 3: pixel is not '#' or '.'"},
        {"glyph A\n.##.\n", "glyph AB\n.##.\n", "f.txt: line 36: glyph name \"AB\" is not one character or space"},
        {"glyph !\n", "glyph A\n", "f.txt: line 53: glyph A is drawn twice"},
        {"blank\n", "glyph B\n", "f.txt: end: no blank column"},
        {"glyph space", "spacer", "f.txt: line 19: expected \"glyph <character>\" or \"blank\""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(refusal([&] { font_parse(replaced(valid_font(), c), "f.txt"); }), c.message) << c.from;
    EXPECT_EQ(refusal([] { font_parse(valid_font() + glyph("glyph B", "##", 15), "f.txt"); }),
              "f.txt: line 70: glyph B has fewer than 16 rows");
    EXPECT_EQ(refusal([] { font_parse(glyph("blank", ".") + glyph("glyph B", "##", 17), "f.txt"); }),
              "f.txt: line 35: glyph B has more than 16 rows");
}

TEST(ScrollTextCompile, JoinsLinesWithOneBlankAndFoldsLowerCase) {
    const ColumnFont font = font_parse(valid_font(), "f.txt");
    const ScrollText t = scroll_text_compile("A a\n!\n\n", font, "t.txt");
    const FontGlyph a = font.glyphs.at("A"), sp = font.glyphs.at("space"), bang = font.glyphs.at("!");
    EXPECT_EQ(t.first, (std::vector<uint16_t>{a.first, sp.first, a.first, sp.first, bang.first}));
    // The widths of "A A !" simply add up to 18; no gap column goes between characters.
    EXPECT_EQ(t.columns, 4u + 4 + 4 + 4 + 2);
    const ColumnFont digits = font_parse(valid_font() + glyph("glyph 5", "##") + glyph("glyph .", "#"), "f.txt");
    EXPECT_EQ(scroll_text_compile("A {PHONE}", digits, "t.txt", {"", "55", ""}).first.size(), 4u);
    // {CONTACT} is the contact, or the number where there is none.
    EXPECT_EQ(scroll_text_compile("{CONTACT}", digits, "t.txt", {"", "55", "5.5.5"}).first.size(), 5u);
    // Number and contact differ in length in the case above, 2 against 5 characters, so the count
    // shows which one went in.
    EXPECT_EQ(scroll_text_compile("{CONTACT}", digits, "t.txt", {"", "555", ""}).first.size(), 3u);
    // {PHONE} does not fall back on the contact the way {CONTACT} falls back on the number. Column
    // 2 is where the field opens.
    EXPECT_EQ(refusal([&] {
                  scroll_text_compile("A{PHONE}", digits, "t.txt", {"", "", "5.5"});
              }),
              "t.txt: line 1 column 2: board.txt must have a phone line for {PHONE}, has none; or use {CONTACT}");
}

TEST(ScrollTextRefusals, NameTheLineAndColumnOfACharacterWithoutGlyph) {
    const ColumnFont font = font_parse(valid_font(), "f.txt");
    EXPECT_EQ(refusal([&] { scroll_text_compile("A!\nAA?A\n", font, "t.txt"); }),
              "t.txt: line 2 column 3: character '?' has no glyph in the font");
    EXPECT_EQ(refusal([&] { scroll_text_compile("\n\n", font, "t.txt"); }), "t.txt: line 1: text is empty");
    // A character of the number is named at the field's place in the file.
    EXPECT_EQ(refusal([&] {
                  scroll_text_compile("A{PHONE}!", font, "t.txt", {"", "1", ""});
              }),
              "t.txt: line 1 column 2: {PHONE} holds '1', which has no glyph in the font");
    // A number that itself reads "{PHONE}" breaks the phone rule and is refused before it goes in.
    EXPECT_EQ(refusal([&] {
                  scroll_text_compile("A{PHONE}", font, "t.txt", {"", "{PHONE}", ""});
              }),
              "t.txt: line 1 column 2: telephone number \"{PHONE}\" may hold only digits, blanks and + - ( )");
}

// ---- EndPage ----

TEST(EndPageRefusals, EachRuleSaysWhatTheCellMustBeAndIs) {
    const std::string chars = assettest::read_source("endpage.txt"),
                      colours = assettest::read_source("endpage_colours.txt");
    const BoardSettings board = board_read(assettest::read_source("board.txt"), "board.txt");
    ASSERT_EQ(refusal([&] { end_page_compile(chars, "e.txt", colours, "c.txt", board); }), "accepted");
    // Returns a copy with the character at row r, column c replaced, both counted from 0. The text
    // is UTF-8, so a column is not a byte offset: a box character takes three bytes but fills one
    // cell. An empty replacement removes the cell, which is how row 7 drops to 79.
    auto with_char = [&](int r, int c, const std::string& utf8) {
        std::string s = chars;
        size_t at = 0;
        for (int i = 0; i < r; ++i) at = s.find('\n', at) + 1;
        size_t col = 0;
        while (col < static_cast<size_t>(c)) {
            // Steps over a character's first byte. In UTF-8 the bytes after it have the form
            // 10xxxxxx, and the loop below skips them before the column is counted.
            ++at;
            while ((s[at] & 0xC0) == 0x80) ++at;
            ++col;
        }
        size_t len = 1;
        while ((s[at + len] & 0xC0) == 0x80) ++len;
        return s.replace(at, len, utf8);
    };
    // Changes one key by byte index, which holds as long as the characters before it in the row
    // are single bytes.
    auto with_key = [&](int r, int c, char key) {
        std::string s = colours;
        size_t at = s.find('\n', s.rfind("colour ")) + 1;
        for (int i = 0; i < r; ++i) at = s.find('\n', at) + 1;
        s[at + c] = key;
        return s;
    };
    struct Case {
        const char* what;
        // Held as strings because the builders above return temporaries; bare pointers into them
        // would not last until the loop.
        std::string chars, colours, message;
    };
    // A wrong character is reported against e.txt, a wrong key against c.txt. In a colour byte the
    // top bit is blinking: 84h is 04h with 80h added, so the key r has the right colour but lacks
    // the blink. The blank in row 17 is refused for its character, as its colour is already 0Bh.
    const Case cases[] = {
        {"not cp437", with_char(5, 10, "€"), colours,
         "e.txt: line 6 column 11 (row 5 column 10): character must be one of code page 437, is U+20AC '€'"},
        {"short row", with_char(7, 0, ""), colours, "e.txt: line 8 (row 7): must have 80 cells, has 79"},
        {"divider", with_char(21, 45, "│"), colours,
         "e.txt: line 22 column 46 (row 21 column 45): must be the red double line between the credits (BAh '║' in 04h), is B3h '│' in "
         "04h"},
        {"junction", with_char(23, 45, "═"), colours,
         "e.txt: line 24 column 46 (row 23 column 45): must be the rule row's junction (CAh '╩'), is CDh '═'"},
        {"blink blank", chars, with_key(19, 77, 'r'),
         "c.txt: line 41 column 78 (row 19 column 77): must be the rule row's blinking blank (20h ' ' in 84h), is 20h ' ' in 04h"},
        {"row 17 block", with_char(17, 41, " "), colours,
         "e.txt: line 18 column 42 (row 17 column 41): must be a light cyan block (DBh '█', DCh '▄', DDh '▌', DEh '▐' or DFh '▀' in "
         "0Bh), is 20h ' ' in 0Bh"},
        {"unknown key", chars, with_key(9, 40, '%'),
         "c.txt: line 31 column 41 (row 9 column 40): key must be one of the legend, is '%'"},
        {"extra row", chars + std::string(80, ' ') + "\n", colours, "e.txt: end: page must have 24 rows, has 25"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(refusal([&] { end_page_compile(c.chars, "e.txt", c.colours, "c.txt", board); }), c.message) << c.what;
}

// Takes the characters of columns first to last, both included. Cells are pairs of character and
// colour, so row 1, column 22 has its character at byte 2 x (80 + 22) = 204.
std::string cells_text(const std::vector<uint8_t>& cells, int row, int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) s.push_back(static_cast<char>(cells[2 * (row * 80 + c)]));
    return s;
}

// Rows 0 and 1 come from board.txt whatever the grids hold there: a new name or number
// needs no retyping.
TEST(EndPageFixedRows, MadeFromTheBoardWhateverTheGridsHold) {
    const std::string chars = assettest::read_source("endpage.txt"),
                      colours = assettest::read_source("endpage_colours.txt");
    const BoardSettings board = board_read(assettest::read_source("board.txt"), "board.txt");
    const auto stock = end_page_compile(chars, "e.txt", colours, "c.txt", board);
    std::string blank_rows = std::string(80, 'x') + "\n" + std::string(80, 'y') + "\n";
    // The inner find stops at the end of row 0 and the outer one at the end of row 1, so the stock
    // text goes on from row 2 behind two junk rows of the right width.
    const std::string junk = blank_rows + chars.substr(chars.find('\n', chars.find('\n') + 1) + 1);
    EXPECT_EQ(end_page_compile(junk, "e.txt", colours, "c.txt", board), stock);
    EXPECT_EQ(std::vector<uint8_t>(stock.begin(), stock.begin() + 320), end_page_fixed_rows(board));
    // The call row from the first shade to the last, columns 22 to 57, '%' a shade: words
    // of up to 25 characters stand centred in 27 to 51, longer ones take shades either
    // side, the odd one on the left, up to 31 (two shades left on the left, three on the
    // right); "8N1" stays as far as it fits.
    struct Case {
        BoardSettings board;
        // Must have 36 characters, one for each of columns 22 to 57, because the loop indexes it
        // by column.
        std::string shades_to_shades;
    };
    // "DIAL " and " 8N1" add nine characters. A number of 15 makes 24, one blank short of 25; 18
    // make 27 and take a shade on each side; 22 make 31, the most that fits. With 23 the sum would
    // be 32, so 8N1 goes and 28 remain; with 28 DIAL goes too. A contact stands without both words
    // and is used in place of the number where both are given.
    const Case cases[] = {
        {{"MOON BBS", "+1 555 555-0142", ""}, "%%%%% DIAL +1 555 555-0142 8N1%%%%%%"},
        {{"MOON BBS", "555-0142", ""}, "%%%%%    DIAL 555-0142 8N1    %%%%%%"},
        {{"MOON BBS", "+44 (0)1632 960777", ""}, "%%%%DIAL +44 (0)1632 960777 8N1%%%%%"},
        {{"MOON BBS", "+1 (555) 555-0142 0000", ""}, "%%DIAL +1 (555) 555-0142 0000 8N1%%%"},
        {{"MOON BBS", "+1 (555) 555-0142 00000", ""}, "%%%%DIAL +1 (555) 555-0142 00000%%%%"},
        {{"MOON BBS", "+44 (0) 1632 960 777 0000 00", ""}, "%%%%+44 (0) 1632 960 777 0000 00%%%%"},
        {{"MOON BBS", "+44 (0) 1632 960 777 0000 00000", ""}, "%%+44 (0) 1632 960 777 0000 00000%%%"},
        {{"MOON BBS", "555", "telnet bbs.example.net"}, "%%%%%  telnet bbs.example.net %%%%%%"},
        {{"MOON BBS", "", "telnet bbs.example.net:23"}, "%%%%%telnet bbs.example.net:23%%%%%%"},
        {{"MOON BBS", "", "telnet bbs.example.net:232"}, "%%%%%telnet bbs.example.net:232%%%%%"},
        {{"MOON BBS", "", "telnet bbs.example.net:2323"}, "%%%%telnet bbs.example.net:2323%%%%%"},
        {{"MOON BBS", "", "bbs.example.net, port 2323 (tn)"}, "%%bbs.example.net, port 2323 (tn)%%%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shades_to_shades);
        const auto rows = end_page_fixed_rows(c.board);
        for (int col = 0; col < 80; ++col) {
            const uint8_t ch = rows[2 * (80 + col)], colour = rows[2 * (80 + col) + 1];
            // Columns outside the string count as '%', so they must match the stock row as well. A
            // blank in the string is a cell of the words: 20h in their colour, 09h.
            const char want = col >= 22 && col <= 57 ? c.shades_to_shades[col - 22] : '%';
            // The rule, the blanks and the shades the words leave are the stock board's.
            if (want == '%') {
                EXPECT_EQ(ch, stock[2 * (80 + col)]) << col;
                EXPECT_EQ(colour, stock[2 * (80 + col) + 1]) << col;
            } else {
                EXPECT_EQ(ch, static_cast<uint8_t>(want)) << col;
                // The words in light blue, the digits in light cyan.
                EXPECT_EQ(colour, want >= '0' && want <= '9' ? 0x0B : 0x09) << col;
            }
        }
        // Row 0 depends on the name and not on number or contact: a board with the number 1 gives
        // the same characters.
        EXPECT_EQ(cells_text(rows, 0, 0, 79), cells_text(end_page_fixed_rows({"MOON BBS", "1", ""}), 0, 0, 79));
    }
    // The stock board's shades: 22 to 26 and 52 to 57.
    for (int col : {22, 26, 52, 57}) EXPECT_EQ(stock[2 * (80 + col)], 0xB0) << col;
}

// ---- board settings ----

struct BoardCase {
    const char* what;
    std::string text, message;
};

TEST(BoardRefusals, EachRuleNamesItsLine) {
    // The longest phone and contact have 31 characters, the most the end page's call row can show.
    // U+263A does have a glyph in code page 437, at control code 01h, and is refused all the same.
    // A keyword alone gives an empty value: the name fails on its length, the phone on its
    // characters. A missing setting shows when the text ends, so it has no line number.
    const BoardCase cases[] = {
        {"accepted", "# ours\nname  MOON BBS \nphone (555) 0142\n", "accepted"},
        {"unknown", "name A\nphone 1\ncolour red\n",
         "b.txt: line 3: \"colour\" is not a setting (name, phone, contact)"},
        {"contact only", "name A\ncontact telnet bbs.example.net:23\n", "accepted"},
        {"second contact", "name A\ncontact a\ncontact b\n", "b.txt: line 3: second contact"},
        {"contact at the most", "name A\ncontact bbs.example.net, port 2323 (tn)\n", "accepted"},
        {"long contact", "name A\ncontact ssh -p 2222 sysop@bbs.example.net\n",
         "b.txt: line 2: contact has 33 characters, not 1 to 31"},
        {"control code in contact", "name A\ncontact a\u263Ab\n",
         "b.txt: line 2: contact holds a character that is not in code page 437"},
        {"phone at the most", "name A\nphone +44 (0) 1632 960 777 0000 00000\n", "accepted"},
        {"long phone", "name A\nphone +44 (0) 1632 960 777 0000 000000\n",
         "b.txt: line 2: telephone number has 32 characters, not 1 to 31"},
        {"second name", "name A\nname B\nphone 1\n", "b.txt: line 2: second name"},
        {"no phone", "name A\n", "b.txt: end: no phone or contact line"},
        {"no name", "phone 1\n", "b.txt: end: no name line"},
        {"long name", "name FIFTEEN LETTERS\nphone 1\n", "b.txt: line 1: name has 15 characters, not 1 to 14"},
        {"empty name", "name\nphone 1\n", "b.txt: line 1: name has 0 characters, not 1 to 14"},
        {"control code", "name A\u263AB\nphone 1\n",
         "b.txt: line 1: name holds a character that is not in code page 437"},
        {"not cp437", "name A\u20ACB\nphone 1\n", "b.txt: line 1: name holds a character that is not in code page 437"},
        {"letters", "name A\nphone 555-CALL\n",
         "b.txt: line 2: telephone number \"555-CALL\" may hold only digits, blanks and + - ( )"},
        {"no number", "name A\nphone\n",
         "b.txt: line 2: telephone number \"\" may hold only digits, blanks and + - ( )"},
    };
    for (const BoardCase& c : cases) EXPECT_EQ(refusal([&] { board_read(c.text, "b.txt"); }), c.message) << c.what;
    const BoardSettings moon = board_read("name \u00C4 MOON\nphone 1\n", "b.txt");
    // Two UTF-8 bytes become the single byte 8Eh. The blank after the escape also ends it; a hex
    // digit there would be read as part of it.
    EXPECT_EQ(moon.name, "\x8E MOON");  // code page 437's A with diaeresis
}

// A shorter name stands in the middle of the Banner's name cells, blanks either side.
TEST(Banner, ShorterNameIsCentredInTheNameCells) {
    const std::vector<uint8_t> cells = banner_cells("MOON");
    // Two bytes a cell; the checks below look at the character bytes alone. It is an ASSERT
    // because they index up to the last cell.
    ASSERT_EQ(cells.size(), 2u * BannerCells);
    for (int c = 0; c < 35; ++c) EXPECT_EQ(cells[2 * c], 0x20) << c;
    // FAh stands before, between and after the letters, so n letters fill 2n + 1 cells: four make
    // nine, columns 35 to 43.
    const uint8_t expected[] = {0xFA, 'M', 0xFA, 'O', 0xFA, 'O', 0xFA, 'N', 0xFA};
    for (int k = 0; k < 9; ++k) EXPECT_EQ(cells[2 * (35 + k)], expected[k]) << k;
    for (int c = 44; c < BannerCells; ++c) EXPECT_EQ(cells[2 * c], 0x20) << c;
}

}  // namespace
