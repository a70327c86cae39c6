// INT 10h: write-string cells with attributes, cursor movement, control characters,
// scrolling at the bottom, and the display combination per video card.
#include <string>

#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

class BiosVideoTest : public EmuTest {
protected:
    // A cell holds the character in its low byte and the attribute in its high byte, 80 cells to a
    // row.
    uint16_t cell(int row, int column) { return machine.text_cells()[row * 80 + column]; }
    std::string row_text(int row) {
        std::string s;
        for (int c = 0; c < 80; ++c) {
            s.push_back(static_cast<char>(cell(row, c) & 0xFF));
        }
        // For a blank row the search returns npos, and npos + 1 wraps to 0, which yields an empty
        // string.
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    void cursor_is(int row, int column) {
        uint8_t r = 0;
        uint8_t c = 0;
        pc::bios_get_cursor(0, &r, &c);
        EXPECT_EQ(r, row);
        EXPECT_EQ(c, column);
        // The cursor must agree in the BIOS and in the CRTC, whose registers 0x0E and 0x0F hold
        // the high and low byte of the cell index. Row 23, column 73 is 1913, or 0x07 and 0x79.
        uint16_t crtc_at = static_cast<uint16_t>(emu::Probe(machine).crtc(0x0E) << 8 | emu::Probe(machine).crtc(0x0F));
        EXPECT_EQ(crtc_at, row * 80 + column);
    }
};

TEST_F(BiosVideoTest, WriteCellsPutsEachCharacterWithItsAttributeAndMovesTheCursor) {
    // Character and attribute alternate, and the count passed below is in cells, not bytes.
    const uint8_t cells[] = {'L', 0x1F, 'G', 0x4E, 0xDB, 0x8C};
    pc::bios_write_cells(0, 7, 30, cells, 3);
    EXPECT_EQ(cell(7, 30), 0x1F00 | 'L');
    EXPECT_EQ(cell(7, 31), 0x4E00 | 'G');
    EXPECT_EQ(cell(7, 32), 0x8CDB);
    EXPECT_EQ(cell(7, 33), 0x0720);  // untouched blank
    cursor_is(7, 33);
}

TEST_F(BiosVideoTest, WriteCellsWrapsAtTheEndOfALine) {
    const uint8_t cells[] = {'a', 0x07, 'b', 0x07, 'c', 0x17};
    pc::bios_write_cells(0, 3, 78, cells, 3);
    EXPECT_EQ(cell(3, 78) & 0xFF, 'a');
    EXPECT_EQ(cell(3, 79) & 0xFF, 'b');
    EXPECT_EQ(cell(4, 0), 0x1700 | 'c');
    cursor_is(4, 1);
}

// The row and column are where the cursor must end after starting at row 10, column 6.
struct ControlCase {
    const char* name;
    uint8_t ch;
    int row;
    int column;
};

TEST_F(BiosVideoTest, ControlCharactersMoveTheCursorAndWriteNoCell) {
    const ControlCase cases[] = {
        {"carriage return", 0x0D, 10, 0},
        {"line feed", 0x0A, 11, 6},
        {"backspace", 0x08, 10, 5},
        {"bell", 0x07, 10, 6},
    };
    for (const ControlCase& c : cases) {
        // Blanks the screen again, so that no case sees what an earlier one left.
        pc::bios_set_mode(0x03);
        // The attribute differs from the blank cell's 0x07, so even a written space would be
        // noticed.
        const uint8_t cells[] = {c.ch, 0x4F};
        pc::bios_write_cells(0, 10, 6, cells, 1);
        SCOPED_TRACE(c.name);
        cursor_is(c.row, c.column);
        EXPECT_EQ(cell(10, 6), 0x0720);
        EXPECT_EQ(cell(c.row, c.column), 0x0720);
    }
}

TEST_F(BiosVideoTest, WritingPastTheLastCellScrollsTheScreenUp) {
    const uint8_t top[] = {'T', 0x07};
    // The marker goes in row 1 because row 0 is lost when the screen scrolls.
    pc::bios_write_cells(0, 1, 0, top, 1);
    const uint8_t last[] = {'Z', 0x2E};
    pc::bios_write_cells(0, 24, 79, last, 1);
    EXPECT_EQ(cell(0, 0) & 0xFF, 'T');      // row 1 moved up to row 0
    EXPECT_EQ(cell(23, 79), 0x2E00 | 'Z');  // the written cell moved up with it
    EXPECT_EQ(cell(24, 0), 0x2E20);         // the new line takes the attribute there
    cursor_is(24, 0);
}

TEST_F(BiosVideoTest, SetCursorIsReadBackAndProgramsTheCrtc) {
    pc::bios_set_cursor(0, 23, 73);
    cursor_is(23, 73);
}

TEST_F(BiosVideoTest, ModeSetBlanksTheTextScreenAndHomesTheCursor) {
    // Shows that the row held text before the mode set, so the empty result afterwards means
    // something.
    EXPECT_EQ(row_text(0), "C:\\>LUNAGRV");
    pc::bios_set_mode(0x03);
    EXPECT_EQ(row_text(0), "");
    EXPECT_EQ(cell(12, 40), 0x0720);
    cursor_is(0, 0);
    EXPECT_EQ(machine.video_mode(), 0x03);
    // The BIOS data area keeps the current video mode at this address.
    EXPECT_EQ(emu::Probe(machine).memory(0x449), 0x03);
}

struct CardCase {
    emu::VideoCard card;
    uint8_t al;
};

// The card is chosen in the configuration, so each case builds its own machine instead of using
// the fixture's. The binding is declared after the machine and is therefore destroyed before it.
TEST(BiosDisplayCombination, VgaAnswers1AhAndEgaLeavesAlAt00h) {
    const CardCase cases[] = {{emu::VideoCard::vga, 0x1A}, {emu::VideoCard::ega, 0x00}};
    for (const CardCase& c : cases) {
        emu::Config config = quiet_config();
        config.video = c.card;
        emu::Machine m(config);
        emu::Binding bind(m);
        EXPECT_EQ(pc::bios_display_combination(), c.al);
    }
}

}  // namespace
}  // namespace emutest
