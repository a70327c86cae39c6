// The text mode as displayed: attributes through the attribute controller to the DAC,
// the CP437 glyphs in 9-dot cells, blinking, and the cursor.
#include "pc/emu/firmware/font.h"
#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

class TextDisplayTest : public EmuTest {
protected:
    void put(uint8_t row, uint8_t column, uint8_t ch, uint8_t attr) {
        const uint8_t cell[2] = {ch, attr};
        pc::bios_write_cells(0, row, column, cell, 1);
    }
};

// Colour c of an attribute shows DAC entry 0-5, 20, 7, 56-63 (the EGA colour numbers).
TEST_F(TextDisplayTest, AttributeColoursShowTheirDacEntries) {
    const uint8_t expected[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (uint8_t c = 0; c < 16; ++c) {
        put(5, c, 0xDB, c);                                   // full block: foreground everywhere
        put(6, c, ' ', static_cast<uint8_t>(c << 4 & 0x70));  // background (3 bits with blink)
    }
    run_frames(1);
    const emu::Frame& f = frames.back();
    EXPECT_EQ(f.width, 720);
    EXPECT_EQ(f.height, 400);
    for (uint8_t c = 0; c < 16; ++c) {
        EXPECT_EQ(cell_pixel(f, 5, c, 8, 4), expected[c]) << "foreground " << int(c);
        if (c < 8) {
            EXPECT_EQ(cell_pixel(f, 6, c, 8, 4), expected[c]) << "background " << int(c);
        }
    }
    // The frame's palette is the DAC scaled to 8 bits: entry 20 is brown.
    EXPECT_EQ(f.palette[20 * 3 + 0], 170);
    EXPECT_EQ(f.palette[20 * 3 + 1], 85);
    EXPECT_EQ(f.palette[20 * 3 + 2], 0);
}

TEST_F(TextDisplayTest, GlyphRowsComeFromTheFontAndTheNinthDotRepeatsLineGraphics) {
    put(2, 0, 'A', 0x1E);
    put(2, 1, 0xC4, 0x07);  // box-drawing: the ninth dot continues the line
    put(2, 2, 0xB2, 0x07);  // a shade outside C0h-DFh: the ninth dot stays background
    run_frames(1);
    const emu::Frame& f = frames.back();
    for (int line = 0; line < 16; ++line) {
        for (int dot = 0; dot < 8; ++dot) {
            bool on = (emu::kCp437Font['A'][line] >> (7 - dot)) & 1;
            ASSERT_EQ(cell_pixel(f, 2, 0, line, dot), on ? 62 : 1) << line << "," << dot;
        }
        EXPECT_EQ(cell_pixel(f, 2, 0, line, 8), 1);
        bool bar = emu::kCp437Font[0xC4][line] & 1;
        EXPECT_EQ(cell_pixel(f, 2, 1, line, 8), bar ? 7 : 0);
        EXPECT_EQ(cell_pixel(f, 2, 2, line, 8), 0);
    }
}

TEST_F(TextDisplayTest, BlinkingCharactersVanishEverySixteenFrames) {
    put(3, 3, 0xDB, 0x8E);  // blinking yellow on black
    run_frames(40);
    for (const emu::Frame& f : frames) {
        bool shown = (f.number / 16) % 2 == 0;
        ASSERT_EQ(cell_pixel(f, 3, 3, 8, 4), shown ? 62 : 0) << "frame " << f.number;
    }
}

TEST_F(TextDisplayTest, CursorCoversItsStartToEndLinesAndTheOffBitHidesIt) {
    pc::bios_set_cursor(0, 10, 20);
    run_frames(2);
    const emu::Frame& on = frames.back();
    ASSERT_LT(on.number % 16, 8u);  // the cursor's visible half of its blink
    for (int line = 0; line < 16; ++line) {
        bool cursor_line = line >= 13 && line <= 14;  // mode 3 cursor: lines 0Dh-0Eh
        EXPECT_EQ(cell_pixel(on, 10, 20, line, 0), cursor_line ? 7 : 0) << line;
        EXPECT_EQ(cell_pixel(on, 10, 20, line, 8), cursor_line ? 7 : 0) << line;
    }

    pc::out8(0x3D4, 0x0A);
    pc::out8(0x3D5, static_cast<uint8_t>(pc::in8(0x3D5) | 0x20));
    frames.clear();
    run_frames(16);
    for (const emu::Frame& f : frames) {
        ASSERT_EQ(cell_pixel(f, 10, 20, 13, 0), 0) << "frame " << f.number;
    }
    EXPECT_EQ(emu::Probe(machine).crtc(0x0A), 0x2D);  // the start line is kept
}

TEST_F(TextDisplayTest, CursorBlinksEveryEightFrames) {
    pc::bios_set_cursor(0, 1, 1);
    run_frames(32);
    for (const emu::Frame& f : frames) {
        bool shown = (f.number / 8) % 2 == 0;
        ASSERT_EQ(cell_pixel(f, 1, 1, 13, 3), shown ? 7 : 0) << "frame " << f.number;
    }
}

}  // namespace
}  // namespace emutest
