// ANSI art and the end page: files written as ANSI editors write them read into cells,
// written back and read again to the same cells; damaged or unshowable files refused in
// one line; the kit's endpage command on a board's folder.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/assets/asset_fixture.h"
#include "tests/assets/image_files.h"
#include "tools/common/tool_error.h"
#include "tools/pages/art_read.h"
#include "tools/pages/art_write.h"
#include "tools/pages/sauce_record.h"

namespace {

namespace fs = std::filesystem;
using namespace assettools;
using assettest::run_command;

// Built from the string's range, so 00h bytes inside the art are kept.
std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Rows and columns count from 0 and a cell is two bytes, character first. Row 1 column 5 is cell
// 85, with its character at byte 170.
uint8_t ch(const std::vector<uint8_t>& cells, int r, int c) { return cells[2 * (r * 80 + c)]; }
// The attribute is the cell's second byte: blink in bit 7, background in bits 4 to 6, foreground
// in the low four.
uint8_t at(const std::vector<uint8_t>& cells, int r, int c) { return cells[2 * (r * 80 + c) + 1]; }

// The bytes returned begin with the 1Ah that ends the art, ahead of the 128-byte record, so the
// result can be appended directly to a file's content. For binary text, data type 5, the file type
// carries half the width: 40 means 80 columns.
std::string sauce(uint8_t data_type, uint8_t file_type, uint16_t width, uint8_t flags = 0) {
    SauceRecord r;
    r.data_type = data_type;
    r.file_type = file_type;
    r.width = width;
    r.flags = flags;
    return sauce_bytes(r, 0);
}

// Counted from 0, while the cursor sequences in the art count from 1: ESC[5;20H is row 4, column
// 19.
struct Cell {
    int row, col;
    uint8_t ch, attr;
};

// Only telling cells are listed; the round trip compares the full page for each case.
struct ArtCase {
    const char* what;
    std::string art;
    std::vector<Cell> cells;
};

// What editors emit: a reset and clear, colours with bold and blink, lines of 80 cells
// ended by CR LF, cursor moves, save and restore, erase, and a SAUCE record with a
// comment block.
TEST(AnsiArt, EditorFilesReadAsTheScreenShowsThemAndRoundTrip) {
    const std::string full_row(80, '\xDB');
    // The comment block sits between the 1Ah and the record, so the record's own leading 1Ah is
    // dropped with substr(1).
    const std::string with_comments =
        "\x1a"
        "COMNT" +
        std::string(64, 'c') + sauce(1, 1, 80).substr(1);
    std::string commented = with_comments;
    // The index skips the 1Ah, "COMNT" and the 64 characters of the comment line, then goes 104
    // bytes into the record, where SAUCE keeps its count of comment lines.
    commented[1 + 5 + 64 + 104] = 1;  // one comment line
    // ANSI and the text mode number colours differently: ESC[44m is blue, attribute colour 1, so B
    // is blink 80h + 10h + grey 7 = 97h. Blink stays on for C: 80h + red 40h + bright white 0Fh =
    // CFh. Reverse turns green on black, 02h, into 20h. A character in column 79 leaves the cursor
    // waiting there, so CR LF moves down one row and not two, while a further character wraps.
    // Moves stop at the edge: ESC[200D from column 49 ends in column 0. LF alone also returns to
    // column 0.
    const ArtCase cases[] = {
        {"colours, bold and blink",
         "\x1b[0m\x1b[2J\x1b[1;33mA\x1b[0;5;44mB\x1b[1;37;41mC\x1b[0m\x1b[32mD\x1b[7mE\x1b[27;39;49mF",
         {{0, 0, 'A', 0x0E},
          {0, 1, 'B', 0x97},
          {0, 2, 'C', 0xCF},
          {0, 3, 'D', 0x02},
          {0, 4, 'E', 0x20},
          {0, 5, 'F', 0x07}}},
        {"a full row then CR LF is one row, not two",
         "\x1b[34m" + full_row + "\r\nX\r\n" + full_row + "Y",
         {{0, 79, 0xDB, 0x01}, {1, 0, 'X', 0x01}, {2, 79, 0xDB, 0x01}, {3, 0, 'Y', 0x01}}},
        {"cursor moves",
         "\x1b[5;20HA\x1b[2AB\x1b[3BC\x1b[10DD\x1b[4CE\x1b[HF\x1b[;79fG\x1b[1CH\x1b[4;50H\x1b[200DI",
         {{4, 19, 'A', 7},
          {2, 20, 'B', 7},
          {5, 21, 'C', 7},
          {5, 12, 'D', 7},
          {5, 17, 'E', 7},
          {0, 0, 'F', 7},
          {0, 78, 'G', 7},
          {0, 79, 'H', 7},
          {3, 0, 'I', 7}}},
        {"save, restore, LF alone, BS and TAB",
         "AB\x1b[s\x1b[10;10HX\x1b[uC\nD\bE\tF",
         {{0, 2, 'C', 7}, {9, 9, 'X', 7}, {1, 0, 'E', 7}, {1, 8, 'F', 7}}},
        {"erase in the current colours",
         "XXXXXXXXXX\x1b[44m\x1b[1;5H\x1b[K\x1b[2;1H\x1b[2J",
         {{0, 0, ' ', 0x17}, {5, 40, ' ', 0x17}, {23, 79, ' ', 0x17}}},
        {"erase to the line's end and its start",
         "XXXXXXXXXX\x1b[1;5H\x1b[41m\x1b[1K\x1b[1;8H\x1b[0K",
         {{0, 0, ' ', 0x47}, {0, 4, ' ', 0x47}, {0, 5, 'X', 7}, {0, 6, 'X', 7}, {0, 7, ' ', 0x47}, {0, 9, ' ', 0x47}}},
        {"SAUCE record and its comments after the EOF", "AB" + commented, {{0, 0, 'A', 7}, {0, 2, ' ', 7}}},
        {"the EOF character ends the art",
         "A\x1a"
         "BBBB",
         {{0, 0, 'A', 7}, {0, 1, ' ', 7}}},
        {"code page 437 glyphs and 00h as a blank",
         std::string("\x10\x11\xB0\x00\x01", 5),
         {{0, 0, 0x10, 7}, {0, 2, 0xB0, 7}, {0, 3, ' ', 7}, {0, 4, 0x01, 7}}},
        {"modes editors set are passed over", "\x1b[?7h\x1b[=7l\x1b[4mA\x1b[2;3mB", {{0, 0, 'A', 7}, {0, 1, 'B', 7}}},
    };
    for (const ArtCase& c : cases) {
        const auto cells = ansi_read(bytes(c.art), "a.ans");
        // The page has 24 full rows however short the art is, 3840 bytes. This is an ASSERT
        // because the lookups below index the vector without a bounds check.
        ASSERT_EQ(cells.size(), 80u * 24 * 2) << c.what;
        for (const Cell& e : c.cells) {
            EXPECT_EQ(ch(cells, e.row, e.col), e.ch) << c.what << " at " << e.row << "," << e.col;
            EXPECT_EQ(at(cells, e.row, e.col), e.attr) << c.what << " at " << e.row << "," << e.col;
        }
        const std::string written = ansi_write(cells, "MOON BBS", "a.ans");
        // Cells are compared and not file bytes, since different sequences can draw the same
        // screen.
        EXPECT_EQ(ansi_read(bytes(written), "a.ans"), cells) << c.what;
    }
}

TEST(AnsiArt, BinaryTextIsCellsOf160BytesARow) {
    std::string bin;
    // 160 cells make two rows, and the attribute runs from 0 to 159, which takes in every
    // background without blink and the first two with it.
    for (int c = 0; c < 160; ++c) bin += std::string{static_cast<char>('A' + c % 26), static_cast<char>(c)};
    // The same cells bare, with a closing 1Ah, and with a SAUCE record: neither ending may be
    // taken for cells or upset the whole-row check.
    for (const std::string& file : {bin, bin + "\x1a", bin + sauce(5, 40, 0)}) {
        const auto cells = bin_read(bytes(file), "a.bin");
        // Cell 159 is the last of row 1; 159 % 26 is 3, so it holds 'D' with attribute 9Fh.
        EXPECT_EQ(ch(cells, 1, 79), 'A' + 159 % 26);
        EXPECT_EQ(at(cells, 1, 79), 159);
        // Rows the file does not reach are filled with the default attribute 07h.
        EXPECT_EQ(at(cells, 2, 0), 0x07);
        // Blink and backgrounds as they are, which SGR writes and reads back.
        EXPECT_EQ(ansi_read(bytes(ansi_write(cells, "", "a.ans")), "a.ans"), cells);
    }
}

struct Refusal {
    const char* what;
    std::string file, art, message;
};

// An accepted file gives "accepted", which matches no expected message, so the comparison fails
// and says why. Only ToolError is caught; another exception escapes and fails the test.
std::string refusal(const std::function<void()>& f) {
    try {
        f();
    } catch (const ToolError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(AnsiArt, DamagedOrUnshowableArtIsRefusedInOneLine) {
    const std::string row = std::string(80, 'x');
    // 25 rows with no line ends, so it is wrapping at column 80 that carries the art past the last
    // row.
    std::string tall;
    for (int r = 0; r < 25; ++r) tall += row;
    // Offsets point at the ESC that opens the sequence, not at the byte where reading stopped: in
    // "AB" ESC "[1;3" that is 0002h. Rows in the messages count from 0, so row 24 is the 25th. A
    // sequence with 80 digits is refused although its final 'm' is there. Two moves of 9999 rows
    // are reported as row 99, so the cursor is held there and the size of the move does not decide
    // how far the page grows.
    const Refusal cases[] = {
        {"cut short", "a.ans", "AB\x1b[1;3", "a.ans: offset 0x0002: escape sequence is cut short"},
        {"lone escape", "a.ans", "AB\x1b", "a.ans: offset 0x0002: escape sequence is cut short"},
        {"no end", "a.ans", "\x1b[" + std::string(80, '1') + "m", "a.ans: offset 0x0000: escape sequence is cut short"},
        {"not CSI", "a.ans",
         "\x1b"
         "c",
         "a.ans: offset 0x0000: escape sequence ESC c is not one the end page can show"},
        {"unknown command", "a.ans", "A\x1b[6n",
         "a.ans: offset 0x0001: escape sequence ending in 'n' is not one the end page can show"},
        {"24-bit colour", "a.ans", "\x1b[38;2;1;2;3m",
         "a.ans: offset 0x0000: uses 256 or 24-bit colours; the end page has the 16 of the text mode"},
        {"bright background", "a.ans", "\x1b[104m",
         "a.ans: offset 0x0000: uses bright backgrounds (iCE colours); the end page shows attribute bit 7 as blinking"},
        {"iCE mode", "a.ans", "\x1b[?33h",
         "a.ans: offset 0x0000: uses bright backgrounds (iCE colours); the end page shows attribute bit 7 as blinking"},
        {"iCE flag", "a.ans", "A" + sauce(1, 1, 80, 1),
         "a.ans: SAUCE record: uses bright backgrounds (iCE colours); the end page shows attribute bit 7 as blinking"},
        {"wide", "a.ans", "A" + sauce(1, 1, 132), "a.ans: SAUCE record: art must be 80 columns wide, is 132"},
        {"binary record on .ans", "a.ans", "A" + sauce(5, 40, 0),
         "a.ans: SAUCE record: must describe character art (data type 1), is data type 5"},
        {"too tall", "a.ans", tall, "a.ans: row 24: art must have at most 24 rows, has 25"},
        {"far down", "a.ans", "\x1b[9999B\x1b[9999BA", "a.ans: row 99: art must have at most 24 rows, has 100"},
        {"ragged binary", "a.bin", std::string(161, 'A'), "a.bin: end: must be whole rows of 160 bytes, is 161 bytes"},
        {"empty binary", "a.bin", "", "a.bin: end: must be whole rows of 160 bytes, is 0 bytes"},
        {"tall binary", "a.bin", std::string(160 * 25, 'A'), "a.bin: row 24: art must have at most 24 rows, has 25"},
        {"wide binary", "a.bin", std::string(320, 'A') + sauce(5, 80, 0),
         "a.bin: SAUCE record: art must be 80 columns wide, is 160"},
    };
    for (const Refusal& c : cases) {
        // Both readers have the same signature, so the choice yields a plain function pointer.
        const auto read = c.file == "a.bin" ? bin_read : ansi_read;
        EXPECT_EQ(refusal([&] { read(bytes(c.art), c.file); }), c.message) << c.what;
    }
    std::vector<uint8_t> bell = ansi_read(bytes("A"), "a.ans");
    // Byte 170 is the character of row 1 column 5. 1Bh would be taken by a terminal as the start
    // of a sequence, so the writer has to refuse a cell that the page itself can hold.
    bell[2 * 85] = 0x1B;
    EXPECT_EQ(refusal([&] { ansi_write(bell, "", "e.ans"); }),
              "e.ans: row 1 column 5: character 1Bh is a control code a terminal acts on, not shows");
}

// ---- the kit ----

std::string kit(const std::string& words) { return std::string(LUNAGROVE_KIT_TOOL) + " " + words; }

// Clears whatever an earlier run left and returns the path without creating it. "new" and the
// export make their own folder or file there.
fs::path scratch(const std::string& name) {
    const fs::path p = fs::path(assettest::scratch_file("art-mark", "")).parent_path() / name;
    fs::remove_all(p);
    return p;
}

// Exported, edited in an editor's way (a line put over the emblem) and imported into
// another board's folder: its own title and call rows, the same cells elsewhere.
TEST(EndPageArt, ExportedPageImportsIntoAnotherBoard) {
    const fs::path dir = scratch("art-board"), art = scratch("page.ans");
    ASSERT_EQ(run_command(kit("new " + dir.string())).code, 0);
    ASSERT_EQ(run_command(kit("endpage --export " + dir.string() + " " + art.string())).code, 0);
    const std::string exported = assettest::file_bytes(art.string());
    // The record is the last 128 bytes of the file: "SAUCE" and version "00" take seven, and the
    // title field follows.
    EXPECT_EQ(exported.substr(exported.size() - 128, 7), "SAUCE00");
    EXPECT_EQ(exported.substr(exported.size() - 128 + 7, 14), "LUNA GROVE BBS");
    // 129 bytes come off, the record and the 1Ah before it. With the 1Ah left in, the added text
    // would lie after the end of the art and be ignored. HELLO lands in row 6 from column 29.
    assettest::put_bytes(art.string(), exported.substr(0, exported.size() - 129) + "\x1b[7;30H\x1b[1;32mHELLO\x1b[0m");
    // Changed after the export, so the art still carries the old board's title and call rows and
    // the import has to replace them from board.txt.
    assettest::put_bytes((dir / "board.txt").string(), "name MOON BBS\nphone 555\ncontact telnet moon.example:23\n");
    const auto r = run_command(kit("endpage " + art.string() + " " + dir.string()));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto checked = run_command(kit("check " + dir.string()));
    EXPECT_EQ(checked.code, 0) << checked.err;
    const std::string chars = assettest::file_bytes((dir / "endpage.txt").string());
    EXPECT_NE(chars.find("·M·O·O·N· ·B·B·S·"), std::string::npos);
    EXPECT_NE(chars.find("telnet moon.example:23"), std::string::npos);
    EXPECT_NE(chars.find("HELLO"), std::string::npos);
    // The import keeps the previous page under the name with a tilde; the refusal test below takes
    // its absence as a sign that nothing was written.
    EXPECT_TRUE(fs::exists(dir / "endpage.txt~"));
    // Export and import again: nothing changes.
    const fs::path again = scratch("again.ans");
    ASSERT_EQ(run_command(kit("endpage --export " + dir.string() + " " + again.string())).code, 0);
    ASSERT_EQ(run_command(kit("endpage " + again.string() + " " + dir.string())).code, 0);
    // The page now agrees with its board, so a second trip through the art must give the same
    // text, byte for byte.
    EXPECT_EQ(assettest::file_bytes((dir / "endpage.txt").string()), chars);
}

TEST(EndPageArt, RefusedArtWritesNothing) {
    const fs::path dir = scratch("art-refused"), art = scratch("bad.ans");
    ASSERT_EQ(run_command(kit("new " + dir.string())).code, 0);
    // Kept from before the refusals, to show afterwards that the page was left alone.
    const std::string chars = assettest::file_bytes((dir / "endpage.txt").string());
    struct Case {
        std::string art, message;
    };
    // In the first case ESC[31m takes five bytes and AB two, so the broken sequence starts at
    // 0007h. The second is valid ANSI and fails later, when the page's fixed cells are looked for:
    // the clear left blanks, 20h in 07h, where the block characters belong.
    const Case cases[] = {
        {"\x1b[31mAB\x1b[1;", art.string() + ": offset 0x0007: escape sequence is cut short"},
        // Art that leaves out the page's fixed cells is told the first one it lacks.
        {"\x1b[2J\x1b[5;5HA",
         art.string() + ": row 17 column 19: must be a light cyan block (DBh '█', DCh '▄', DDh '▌', DEh '▐' or DFh '▀' "
                        "in 0Bh), is 20h ' ' in 07h"},
    };
    for (const Case& c : cases) {
        assettest::put_bytes(art.string(), c.art);
        const auto r = run_command(kit("endpage " + art.string() + " " + dir.string()));
        EXPECT_EQ(r.code, 1);
        // The whole of stderr is compared, so a second message or extra output would fail too.
        EXPECT_EQ(r.err, c.message + "\n");
        EXPECT_EQ(assettest::file_bytes((dir / "endpage.txt").string()), chars);
        EXPECT_FALSE(fs::exists(dir / "endpage.txt~"));
    }
    // board.txt exists and can be read, so it is refused for its ending alone.
    const auto wrong = run_command(kit("endpage " + (dir / "board.txt").string() + " " + dir.string()));
    EXPECT_EQ(wrong.err, (dir / "board.txt").string() + ": name: must end in .ans or .bin\n");
    const fs::path missing = dir / "missing";
    // The art file still holds the second case above, which lacks the fixed cells. The import
    // nevertheless names the missing folder, so that is reported ahead of the art's own fault.
    for (const std::string& words : {"endpage --export " + missing.string() + " " + art.string(),
                                     "endpage " + art.string() + " " + missing.string(),
                                     "palette " + missing.string() + " " + (dir / "x.gpl").string()}) {
        const auto r = run_command(kit(words));
        EXPECT_EQ(r.code, 1) << words;
        EXPECT_EQ(r.err, missing.string() + ": no such file or folder\n") << words;
    }
    // A palette export that fails must not leave an output file behind, even an empty one.
    EXPECT_FALSE(fs::exists(dir / "x.gpl"));
}

}  // namespace
