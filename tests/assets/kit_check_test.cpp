// The kit's check names every refusal of every file in one run, each at its place as
// the sysop's file has it: columns in the file's own characters (a UTF-8 sequence is
// one, a tab is one), with {PHONE} and {CONTACT} not yet put in, and CR LF files read as
// LF ones. The build's compile (and --content) stops with the same lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/content/content_compile.h"
#include "formats/png_indexed.h"
#include "tests/assets/asset_fixture.h"
#include "tests/assets/image_files.h"

namespace {

namespace fs = std::filesystem;
using assettest::read_source;
using assettest::run_command;

// Expects text with bare LF ends. The CR goes after the last character of a line, so the lines and
// columns of the expected refusals stay as they were.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The text with the character at row r, column c (counted in characters) replaced.
std::string with_cell(std::string text, int r, int c, const std::string& utf8) {
    size_t at = 0;
    for (int i = 0; i < r; ++i) at = text.find('\n', at) + 1;
    // A step passes the lead byte and then its continuation bytes (10xxxxxx), so a box-drawing
    // character of three bytes is one column.
    for (int col = 0; col < c; ++col) do
            ++at;
        while ((text[at] & 0xC0) == 0x80);
    // Measures the whole old character, so that no continuation bytes of it stay behind.
    size_t length = 1;
    while ((text[at + length] & 0xC0) == 0x80) ++length;
    // An empty replacement removes the cell and leaves the row one short, as the 79-cell case
    // needs.
    return text.replace(at, length, utf8);
}

// Counts lines from 1, unlike with_cell. The newline stays, so the numbers of later lines hold as
// long as the content is a single line.
std::string with_line(std::string text, int line, const std::string& content) {
    size_t at = 0;
    for (int i = 1; i < line; ++i) at = text.find('\n', at) + 1;
    return text.replace(at, text.find('\n', at) - at, content);
}

// Takes rows + 1 lines of the file, header included; 17 rows make a glyph one row too tall.
std::string glyph(const std::string& header, const std::string& row, int rows = 16) {
    std::string s = header + "\n";
    for (int r = 0; r < rows; ++r) s += row + "\n";
    return s;
}

// Seven balls in both sizes over a legend of three keys, and with `legend` in its place.
std::string sprites(const std::string& legend = "colour . 0\ncolour 0 105\ncolour r 5\n") {
    std::string s = legend;
    for (int w : {17, 19})
        for (int i = 0; i < 7; ++i) {
            s += "sprite " + std::to_string(i) + " " + std::to_string(w) + "x" + std::to_string(w - 3) + "\n";
            for (int y = 0; y < w - 3; ++y) s += '.' + std::string(w - 2, '0') + "r\n";
        }
    return s;
}

// The stock picture with pixels and palette entries changed.
std::string picture_bytes(const std::vector<std::array<int, 3>>& pixels,
                          const std::vector<std::pair<int, std::array<uint8_t, 3>>>& entries) {
    // The palette is filled up to 256 entries with black, so that any byte can be a pixel's index
    // and any entry can be changed. The result goes through a scratch file because the PNG writer
    // takes a path.
    formats::IndexedImage image = formats::png_read_indexed(assettest::source_path("picture.png"));
    image.palette.resize(256, {0, 0, 0});
    for (const auto& [x, y, v] : pixels) image.pixels[y * image.width + x] = static_cast<uint8_t>(v);
    for (const auto& [e, colour] : entries) image.palette[e] = colour;
    const std::string path = assettest::scratch_file("check-picture.png", "");
    EXPECT_TRUE(formats::png_write_indexed(path, image));
    return assettest::file_bytes(path);
}

std::vector<std::string> lines_of_a_flood() {
    // Each row of a small ball holds 15 keys '0' the legend lacks: 50 are named, from
    // line 4 on, and the other 7 * 14 * 15 + 7 * 16 * 17 - 50 are counted.
    std::vector<std::string> lines;
    for (int n = 0; n < 50; ++n)
        lines.push_back("/sprites.txt: line " + std::to_string(4 + n / 15) + " column " + std::to_string(2 + n % 15) +
                        ": character '0' is not in the legend");
    // 1470 faults in the small balls and 1904 in the large make 3374, less the 50 named.
    lines.push_back("/sprites.txt: and 3324 more refusals");
    return lines;
}

std::vector<std::string> lines_of_a_long_flood() {
    // 20,000 lines that are no setting: the first 50 named, and the reading stops at
    // the 10,000th.
    std::vector<std::string> lines;
    for (int n = 1; n <= 50; ++n)
        lines.push_back("/board.txt: line " + std::to_string(n) + ": \"x\" is not a setting (name, phone, contact)");
    // 10,000 lines read less the 50 named leaves 9950; the unread half of the file is not in the
    // count.
    lines.push_back("/board.txt: and 9950 more refusals (the reading stopped there)");
    return lines;
}

// One folder of damaged files and the whole output expected for it. The order of the lines counts,
// since they are joined and compared as one text.
struct FolderCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // the rest are the stock's
    std::vector<std::string> lines;                          // each after the folder's path
};

// Makes each fault by a small edit to a source that is otherwise accepted, so the expected lines
// can be worked out from the edit. Moving an edit, or adding a line before it, changes the numbers
// expected below.
std::vector<FolderCase> folder_cases() {
    const std::string page = read_source("endpage.txt"), colours = read_source("endpage_colours.txt");
    std::string sprite_faults = with_line(sprites(), 3, "colour r 128");
    // The accented letter is two bytes but one column: it stands at column 6 and the y at 13,
    // where counting bytes would give 14.
    sprite_faults = with_line(sprite_faults, 5, ".0000\u00E9000000y000r");
    sprite_faults = with_line(sprite_faults, 49, "sprite 3 18x15");
    std::string score = with_line(assettest::tiny_score(), 3, "instrument 01  01 01 10 1F F2 F2 45 56 0E 00 0G");
    // Only the note's three characters change, so the rest of the cell stays valid. If the score
    // no longer held the searched text, replace would throw.
    score.replace(score.find("C-5 01 C40"), 3, "H-5");
    score.replace(score.find("D#2 01 205"), 10, "D#2 01 Z05");
    // A legend line refused before the grid, which then starts a line further down.
    std::string keys = colours;
    keys.insert(keys.find('\n', keys.find('\n') + 1) + 1, "colour z 7\n");
    const std::string font = "# tiny\n" + glyph("blank", ".") + glyph("glyph space", "....") +
                             with_line(with_line(glyph("glyph A", ".##."), 3, ".#x."), 10, ".##") +
                             with_line(glyph("glyph !", "#.", 17), 8, "#");
    return {
        {"board settings, CR LF",
         {{"board.txt", crlf("name MOON BBS\nphone 555-CALL\ncolour red\nname AGAIN\n")}},
         {"/board.txt: line 2: telephone number \"555-CALL\" may hold only digits, blanks and + - ( )",
          "/board.txt: line 3: \"colour\" is not a setting (name, phone, contact)", "/board.txt: line 4: second name"}},
        {"scroll text: UTF-8, a tab and the fields before the faults, CR LF",
         {{"board.txt", "name MOON BBS\nphone 555 0142\ncontact telnet [bbs.example.net]\n"},
          {"title.txt", crlf("H\u00C9LLO ~ {PHONE} ~\n\tNIGHT {CONTACT}\u00E9\n")}},
         {"/title.txt: line 1 column 2: character '\u00C9' has no glyph in the font",
          "/title.txt: line 1 column 7: character '~' has no glyph in the font",
          "/title.txt: line 1 column 17: character '~' has no glyph in the font",
          "/title.txt: line 2 column 1: character 09h has no glyph in the font",
          "/title.txt: line 2 column 8: {CONTACT} holds '[', which has no glyph in the font",
          "/title.txt: line 2 column 8: {CONTACT} holds ']', which has no glyph in the font",
          "/title.txt: line 2 column 17: character '\u00E9' has no glyph in the font"}},
        {"end page: both grids, box drawing before the faults, CR LF",
         {{"endpage.txt", crlf(with_cell(with_cell(with_cell(page, 9, 10, "\u20AC"), 21, 45, "\u2502"), 7, 0, ""))},
          {"endpage_colours.txt", crlf(with_cell(keys, 31, 40, "%"))}},
         {"/endpage.txt: line 8 (row 7): must have 80 cells, has 79",
          "/endpage.txt: line 10 column 11 (row 9 column 10): character must be one of code page 437, is U+20AC "
          "'\u20AC'",
          "/endpage_colours.txt: line 3: must read \"colour <key> <two hex digits>\", is \"colour z 7\"",
          "/endpage_colours.txt: line 32 column 41 (row 9 column 40): key must be one of the legend, is '%'",
          "/endpage.txt: line 22 column 46 (row 21 column 45): must be the red double line between the credits "
          "(BAh '\u2551' in 04h), is B3h '\u2502' in 04h"}},
        {"font: faulty rows in two glyphs, the texts still checked against it",
         {{"font.txt", font}, {"title.txt", "A!A ~\n"}, {"wave.txt", "A A\n"}},
         {"/font.txt: line 38 column 3: pixel is not '#' or '.'",
          "/font.txt: line 45: row is not as wide as the glyph's first row",
          "/font.txt: line 60: row is not as wide as the glyph's first row",
          "/font.txt: line 70: glyph ! has more than 16 rows",
          "/title.txt: line 1 column 5: character '~' has no glyph in the font"}},
        {"sprites: a legend line, two pixels of a row (UTF-8 before the second), a header",
         {{"sprites.txt", sprite_faults}},
         {"/sprites.txt: line 3: index 128 is not 0..127",
          "/sprites.txt: line 5 column 6: character '\u00E9' is not in the legend",
          "/sprites.txt: line 5 column 13: character 'y' is not in the legend",
          "/sprites.txt: line 49: size is not 17x14 or 19x16", "/sprites.txt: end: sprite 3 has no 17x14 image"}},
        {"picture: pixels and fixed entries",
         {{"picture.png", picture_bytes({{17, 5, 200}, {3, 100, 130}}, {{21, {161, 161, 161}}, {22, {0, 0, 0}}})}},
         {"/picture.png: pixel 17,5: index 200 is not 0..127", "/picture.png: pixel 3,100: index 130 is not 0..127",
          "/picture.png: palette entry 21 (a spot colour of the balls): must be 34,4,2, is 40,40,40",
          "/picture.png: palette entry 22 (a spot colour of the balls): must be 5,4,14, is 0,0,0"}},
        {"score: three lines, CR LF",
         {{"tune.txt", crlf(score)}},
         {"/tune.txt:3: register byte \"0G\" is not two hex digits",
          "/tune.txt:7: note \"H-5\" is not a note name with octave 0..7 (C 1..8), ==octave, ?hex or ---",
          "/tune.txt:8: effect \"Z05\" is not an effect 1..F with a decimal parameter"}},
        {"a file wrong throughout: 50 lines, then how many more",
         {{"sprites.txt", sprites("colour . 0\ncolour r 5\n")}},
         lines_of_a_flood()},
        {"a long file wrong throughout: the reading stops",
         {{"board.txt",
           [] {
               std::string text;
               // Twice the 10,000 lines at which the reading stops, so the limit is met well
               // before the end of the file.
               for (int n = 0; n < 20000; ++n) text += "x\n";
               return text;
           }()}},
         lines_of_a_long_flood()},
    };
}

TEST(KitCheck, EveryRefusalOfEveryFileAtItsPlaceInTheFile) {
    // The scratch file serves only to find the scratch folder; the cases share one folder beneath
    // it.
    const fs::path dir = fs::path(assettest::scratch_file("check-mark", "")).parent_path() / "check-faults";
    for (const FolderCase& c : folder_cases()) {
        SCOPED_TRACE(c.what);
        // Files left by the case before would stand in for the stock's and add their own refusals.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [name, content] : c.files) assettest::put_bytes((dir / name).string(), content);
        std::string expected;
        for (const std::string& line : c.lines) expected += dir.string() + line + "\n";
        const auto r = run_command(std::string(LUNAGROVE_KIT_TOOL) + " check " + dir.string());
        EXPECT_EQ(r.code, 1);
        // The whole text is compared, so a missing, extra or reordered refusal fails. These are
        // EXPECTs, so the remaining cases still run.
        EXPECT_EQ(r.err, expected);
        std::string error;
        // Compiles the same folder directly, with the stock assets as the second folder, and must
        // stop with the very lines the command printed.
        EXPECT_FALSE(assettools::content_compile(dir, LUNAGROVE_ASSETS_DIR, error));
        // The error text has no final newline, while the command's output ends with one.
        EXPECT_EQ(error + "\n", expected);
    }
}

}  // namespace
