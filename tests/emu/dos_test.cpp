// DOS: the prompt line the program starts below, the command tail in the PSP, 09h
// output, 4Ch and the prompt that comes back.
#include <stdexcept>
#include <string>
#include <utility>

#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

// A cell holds its character in the low byte and its attribute in the high byte, which is dropped
// here. Trailing spaces are cut; on a blank row find_last_not_of gives npos, npos + 1 wraps to 0,
// and the result is empty.
std::string row_text(const emu::Machine& m, int row) {
    auto cells = m.text_cells();
    std::string s;
    for (int c = 0; c < 80; ++c) {
        s.push_back(static_cast<char>(cells[row * 80 + c] & 0xFF));
    }
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The cursor's row and column.
std::pair<int, int> cursor_of(const emu::Machine& m) {
    uint8_t row = 0;
    uint8_t column = 0;
    m.cursor(&row, &column);
    return {row, column};
}

class DosTest : public EmuTest {};

// Row 0 holds the prompt line, so output begins on row 1. The second call, with nothing before its
// dollar sign, must add nothing to dos_output, which collects across calls.
TEST_F(DosTest, PrintStopsAtTheDollarSign) {
    pc::dos_print("Hi$there$");
    EXPECT_EQ(machine.dos_output(), "Hi");
    EXPECT_EQ(row_text(machine, 1), "Hi");
    pc::dos_print("$");
    EXPECT_EQ(machine.dos_output(), "Hi");
}

// The backspace only moves the cursor, and the c then overwrites the b. The bell takes no cell, so
// "line two" leaves the cursor at column 8, while dos_output keeps the control characters as they
// were sent.
TEST_F(DosTest, PrintHandlesLineEndsBellAndBackspaceAsTheConsoleDoes) {
    pc::dos_print("ab\bc\n\rline\a two$");
    EXPECT_EQ(row_text(machine, 1), "ac");
    EXPECT_EQ(row_text(machine, 2), "line two");
    EXPECT_EQ(machine.dos_output(), "ab\bc\n\rline\a two");
    EXPECT_EQ(cursor_of(machine), std::make_pair(2, 8));
}

// The first tab goes from column 1 to 8, where b lands; the next two go from 9 to 16 and on to 24,
// where c lands.
TEST_F(DosTest, PrintExpandsTabsToTheNextMultipleOfEightColumns) {
    pc::dos_print("a\tb\t\tc$");
    EXPECT_EQ(row_text(machine, 1), "a       b               c");
}

TEST_F(DosTest, PrintKeepsTheAttributesOnScreen) {
    // A cell is given as character, then attribute. Row 1, column 0 is cell 80, where the y must
    // replace the x and leave 4Ch in place.
    const uint8_t red[] = {'x', 0x4C};
    pc::bios_write_cells(0, 1, 0, red, 1);
    pc::bios_set_cursor(0, 1, 0);
    pc::dos_print("y$");
    EXPECT_EQ(machine.text_cells()[80], 0x4C00 | 'y');
}

TEST_F(DosTest, PrintScrollsAtTheBottom) {
    for (int i = 0; i < 30; ++i) {
        std::string line = "line " + std::to_string(i) + "\n\r$";
        pc::dos_print(line.c_str());
    }
    EXPECT_EQ(row_text(machine, 23), "line 29");
    EXPECT_EQ(row_text(machine, 0), "line 6");
    EXPECT_EQ(row_text(machine, 24), "");
}

struct TailCase {
    const char* tail;
};

TEST(DosCommandTail, ThePspHoldsTheLengthTheCharactersAndACarriageReturn) {
    const TailCase cases[] = {{""},
                              {" /NS"},
                              {" /na x/nsy/NAz"},
                              {" 0123456789012345678901234567890123456789012345678901234567890123"
                               "45678901234567890123456789012345678901234567890123456789012"}};
    for (const TailCase& c : cases) {
        emu::Config config = quiet_config();
        config.command_tail = c.tail;
        emu::Machine m(config);
        emu::Binding bind(m);
        std::string tail = c.tail;
        ASSERT_EQ(pc::psp_byte(0x80), tail.size());
        for (size_t i = 0; i < tail.size(); ++i) {
            EXPECT_EQ(pc::psp_byte(static_cast<uint16_t>(0x81 + i)), tail[i]);
        }
        EXPECT_EQ(pc::psp_byte(static_cast<uint16_t>(0x81 + tail.size())), 0x0D);
        // The prompt line shows what was typed; the cursor waits on the next line.
        EXPECT_EQ(row_text(m, 0), "C:\\>LUNAGRV" + tail.substr(0, 80 - 11));
        // The prompt and program name take 11 columns, so a tail of 69 characters or more fills
        // row 0 and pushes the cursor down to row 2.
        EXPECT_EQ(cursor_of(m), std::make_pair(tail.size() + 11 >= 80 ? 2 : 1, 0));
    }
}

// The space makes this 127 characters, one too many: the 128 bytes from 80h to FFh hold the
// length, 126 characters and the carriage return.
TEST(DosCommandTail, MoreThan126CharactersIsRefused) {
    emu::Config config = quiet_config();
    config.command_tail = " " + std::string(126, 'x');
    EXPECT_THROW(emu::Machine m(config), std::invalid_argument);
}

void exit_with_7() {
    pc::dos_print("bye$");
    pc::dos_exit(7);
}

void end_page_then_exit() {
    pc::bios_set_mode(0x03);
    pc::bios_set_cursor(0, 23, 73);
    pc::dos_exit(0);
}

void just_return() {}

// No Binding is made here; run itself directs the program's pc:: calls to this machine.
TEST(DosExit, Function4ChEndsTheRunWithItsCode) {
    emu::Machine m(quiet_config());
    EXPECT_EQ(m.run(exit_with_7), 7);
    EXPECT_EQ(m.dos_output(), "bye");
    EXPECT_EQ(row_text(m, 1), "bye");
    EXPECT_EQ(row_text(m, 2), "C:\\>");  // the prompt is no output of the program's
}

TEST(DosExit, ThePromptReturnsOnTheLastRowBelowACursorAtRow23Column73) {
    emu::Machine m(quiet_config());
    EXPECT_EQ(m.run(end_page_then_exit), 0);
    EXPECT_EQ(row_text(m, 24), "C:\\>");
    EXPECT_EQ(row_text(m, 0), "");  // nothing scrolled
    // Column 4 is just past the four characters of the prompt.
    EXPECT_EQ(cursor_of(m), std::make_pair(24, 4));
}

TEST(DosExit, AProgramThatReturnsEndsWithCode0) {
    emu::Machine m(quiet_config());
    EXPECT_EQ(m.run(just_return), 0);
}

// With no run to end, dos_exit leaves by throwing DosExit, which carries the code. The binding is
// needed because the call is made directly from the test.
TEST(DosExit, OutsideRunTheExitIsThrown) {
    emu::Machine m(quiet_config());
    emu::Binding bind(m);
    try {
        pc::dos_exit(42);
        FAIL() << "dos_exit returned";
    } catch (const emu::DosExit& e) {
        EXPECT_EQ(e.code, 42);
    }
}

}  // namespace
}  // namespace emutest
