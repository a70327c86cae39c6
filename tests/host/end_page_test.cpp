/*
 * Checks how a text-mode screen becomes terminal text: first the tables for single characters and
 * attributes, then whole 80-column screens rendered plain and in colour, and last the choice of
 * style for an output. The render tests start from blank_screen() and write over it with put(), so
 * whatever they don't write is a blank that the renderer may trim.
 */
#include "host/term/end_page.h"

#include <gtest/gtest.h>

#include "host/term/cp437.h"

namespace {

struct CharCase {
    uint8_t code;
    const char* utf8;
};

TEST(Cp437ToUtf8, MapsEveryKindOfCharacter) {
    // Codes below 0x20 must come out as the glyphs the PC draws, not as control characters: 0x0D
    // is a note here and would otherwise move the terminal's cursor.
    const CharCase cases[] = {
        {'A', "A"},
        {' ', " "},
        {'~', "~"},
        {0x00, " "},
        {0xFF, " "},  // drawn blank by the PC
        {0x01, "\u263A"},
        {0x0D, "\u266A"},
        {0x1B, "\u2190"},
        {0x7F, "\u2302"},
        {0x80, "\u00C7"},
        {0x9E, "\u20A7"},
        {0xE1, "\u00DF"},
        {0xFB, "\u221A"},
        // box drawing: single, double and mixed lines, shades and blocks
        {0xB3, "\u2502"},
        {0xC4, "\u2500"},
        {0xDA, "\u250C"},
        {0xD9, "\u2518"},
        {0xC9, "\u2554"},
        {0xCD, "\u2550"},
        {0xBC, "\u255D"},
        {0xD5, "\u2552"},
        {0xB0, "\u2591"},
        {0xB2, "\u2593"},
        {0xDB, "\u2588"},
        {0xDF, "\u2580"},
    };
    for (const CharCase& c : cases) EXPECT_EQ(host::cp437_to_utf8(c.code), c.utf8) << int(c.code);
}

struct SgrCase {
    uint8_t attribute;
    bool blink;
    const char* sgr;
};

TEST(EndPageSgr, MapsAttributesToSixteenColours) {
    // PC colours hold blue in bit 0 and red in bit 2, ANSI the reverse, so 1 and 4 swap, as do 3
    // and 6. Attribute 0x1E: background 1 gives 44; foreground 0xE is 6 plus bright, so 3 + 90 =
    // 93. Each sequence opens with 0 to drop earlier blink and colours.
    const SgrCase cases[] = {
        {0x07, true, "\x1b[0;37;40m"},    // light grey on black
        {0x0F, true, "\x1b[0;97;40m"},    // white: bright foreground
        {0x1E, true, "\x1b[0;93;44m"},    // yellow on blue: the PC's blue is ANSI's 4
        {0x4C, true, "\x1b[0;91;41m"},    // light red on red
        {0x36, true, "\x1b[0;33;46m"},    // brown on cyan
        {0x08, true, "\x1b[0;90;40m"},    // dark grey
        {0x8E, true, "\x1b[0;5;93;40m"},  // bit 7 blinks
        {0xF1, true, "\x1b[0;5;34;47m"},  // blink keeps the dim background
        {0x8E, false, "\x1b[0;93;100m"},  // without blink bit 7 brightens the background
        {0xC7, false, "\x1b[0;37;101m"}, {0xF0, false, "\x1b[0;30;107m"},
    };
    for (const SgrCase& c : cases) EXPECT_EQ(host::end_page_sgr(c.attribute, c.blink), c.sgr) << int(c.attribute);
}

host::TextCells blank_screen() {
    host::TextCells cells;
    // Each cell has the character in its low byte and the attribute in its high byte: a space,
    // grey on black.
    cells.fill(0x0720);
    return cells;
}

void put(host::TextCells& cells, int row, int column, const char* text, uint8_t attribute) {
    // The inner cast matters where char is signed: 0xC9 would extend to a negative int and its set
    // upper bits would swamp the attribute. Nothing wraps or clips, so the text must fit within
    // the cells.
    for (int i = 0; text[i]; ++i)
        cells[row * 80 + column + i] = static_cast<uint16_t>(static_cast<uint8_t>(text[i]) | attribute << 8);
}

TEST(EndPageRender, PlainTextHasNoEscapesAndTrimsBlankEnds) {
    host::TextCells cells = blank_screen();
    put(cells, 0, 0, "\xC9\xCD\xBB", 0x1F);
    put(cells, 1, 2, "Hi", 0x8E);
    std::string plain = host::end_page_render(cells, host::EndPageStyle::plain);
    EXPECT_EQ(plain, "\u2554\u2550\u2557\n  Hi\n");
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
}

TEST(EndPageRender, ColourChangesOnlyWhereTheAttributeDoesAndResetsEachRow) {
    host::TextCells cells = blank_screen();
    put(cells, 0, 0, "AB", 0x1F);
    put(cells, 0, 2, "C", 0x4E);
    put(cells, 2, 0, "D", 0x07);
    std::string colour = host::end_page_render(cells, host::EndPageStyle::colour);
    // A and B share one sequence. The reset comes before each newline so that a background can't
    // run on past the text, and the blank row between stays as an empty line because a later row
    // has text.
    EXPECT_EQ(colour,
              "\x1b[0;97;44mAB\x1b[0;93;41mC\x1b[0m\n"
              "\n"
              "\x1b[0;37;40mD\x1b[0m\n");
}

TEST(EndPageRender, KeepsBlanksWithAColouredBackground) {
    host::TextCells cells = blank_screen();
    put(cells, 0, 0, "X", 0x07);
    put(cells, 0, 78, "  ", 0x70);  // a bar reaching the last column
    std::string plain = host::end_page_render(cells, host::EndPageStyle::plain);
    // The bar's blanks are visible, so nothing before them may be trimmed either: X, 77 black
    // blanks and the 2 of the bar make 80 columns.
    EXPECT_EQ(plain, "X" + std::string(79, ' ') + "\n");
}

TEST(EndPageRender, EmptyScreenPrintsNothing) {
    EXPECT_EQ(host::end_page_render(blank_screen(), host::EndPageStyle::colour), "");
}

TEST(EndPageStyle, PlainForAFileOrADumbTerminal) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(host::end_page_style_for(fileno(file)), host::EndPageStyle::plain);
    std::fclose(file);
}

}  // namespace
