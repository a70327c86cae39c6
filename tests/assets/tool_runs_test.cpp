// The tools as the build runs them: a refused source makes the tool fail with exactly
// one line on stderr, so the build stops and says why.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/assets/asset_fixture.h"

namespace {

using assettest::run_command;
using assettest::scratch_file;
using assettest::source_path;

// Runs the asset tools as separate processes and judges them by exit code, stderr and the files
// they leave. Inputs and outputs are scratch files, next to sources taken from the project. One
// test feeds each tool a source it must refuse, one sends a score through the module format and
// back, and one makes the write itself fail. The refusal and write tests are tables of commands
// run by a single loop, so a new case is just a new row.
struct ToolCase {
    const char* what;
    std::string command;
    std::string first_words;  // the refusal line starts with the file it names
};

TEST(ToolRuns, RefusedSourceFailsWithOneLineNamingTheFile) {
    const std::string out = scratch_file("out.cpp", ""), sizes = scratch_file("out.h", "");
    const std::string bad_score = scratch_file("bad_score.txt", assettest::tiny_score() + "pattern 0\n");
    // The text before \x11 is 16 bytes long, which puts the version byte at offset 0x10, the
    // offset the refusal names.
    const std::string bad_module = scratch_file("bad.rad", "RAD tiny module \x11");
    const std::string bad_png = scratch_file("bad.png", "not a png");
    // A legend and no images, so the refusal has to list all seven sprites as missing.
    const std::string bad_sprites = scratch_file("bad_sprites.txt", "colour . 0\n");
    // The tilde is the 12th character, counted from 1, hence column 12 in the refusal.
    const std::string bad_title = scratch_file("bad_title.txt", "LUNA GROVE ~\n");
    const std::string bad_board = scratch_file("bad_board.txt", "name MOON BBS\nphone 555-CALL\n");
    const std::string cut_score = scratch_file("cut_score.txt", assettest::tiny_score().substr(0, 140));
    // The index starts with a valid digit: a reader that stopped at the first character it can't
    // use would accept this as 1. The 0x7 below tests the same strictness for hex digits.
    const std::string trailing_index = scratch_file("trailing.txt", "colour 0 1e2\n");
    const std::string trailing_hex = scratch_file("trailing_colours.txt", "colour w 0x7\n");
    const std::string phone_title = scratch_file("phone_title.txt", "CALL {PHONE}\n");
    // Each command has one bad input; the other inputs it needs are the project's own sources, so
    // the refusal can be pinned to the bad file.
    const ToolCase cases[] = {
        {"score", std::string(LUNAGROVE_RAD_TOOL) + " compile " + bad_score + " " + out + " " + sizes,
         bad_score + ":10: pattern 0 is written twice"},
        {"module", std::string(LUNAGROVE_RAD_TOOL) + " check " + bad_module,
         bad_module + ": offset 0x0010: version is not 10h"},
        {"picture", std::string(LUNAGROVE_PICTURE_TOOL) + " " + bad_png + " " + out,
         bad_png + ": header: is not a readable PNG file (Not a PNG file)"},
        {"sprites", std::string(LUNAGROVE_SPRITES_TOOL) + " " + bad_sprites + " " + out,
         bad_sprites + ": end: sprites 0, 1, 2, 3, 4, 5 and 6 have no 17x14 image"},
        {"title",
         std::string(LUNAGROVE_FONT_TOOL) + " " + source_path("font.txt") + " " + bad_title + " " +
             source_path("wave.txt") + " " + out + " " + sizes,
         bad_title + ": line 1 column 12: character '~' has no glyph in the font"},
        {"phone",
         std::string(LUNAGROVE_PAGES_TOOL) + " " + source_path("endpage.txt") + " " +
             source_path("endpage_colours.txt") + " " + bad_board + " " + out,
         bad_board + ": line 2: telephone number \"555-CALL\" may hold only digits, blanks and + - ( )"},
        // The order list names a pattern whose grid the cut took away.
        {"cut score", std::string(LUNAGROVE_RAD_TOOL) + " compile " + cut_score + " " + out + " " + sizes,
         cut_score + ":5: order entry 0 names pattern 0, which has no grid"},
        {"sprite legend with trailing text", std::string(LUNAGROVE_SPRITES_TOOL) + " " + trailing_index + " " + out,
         trailing_index + ": line 1: expected \"colour <character> <index>\""},
        {"page legend with trailing text",
         std::string(LUNAGROVE_PAGES_TOOL) + " " + source_path("endpage.txt") + " " + trailing_hex + " " +
             source_path("board.txt") + " " + out,
         trailing_hex + ": line 1: must read \"colour <key> <two hex digits>\", is \"colour w 0x7\""},
        // Without a board there is no number to put in.
        {"empty phone in a scroll text",
         std::string(LUNAGROVE_FONT_TOOL) + " " + source_path("font.txt") + " " + phone_title + " " +
             source_path("wave.txt") + " " + out + " " + sizes,
         phone_title + ": line 1 column 6: board.txt must have a phone line for {PHONE}, has none; or use {CONTACT}"},
    };
    for (const ToolCase& c : cases) {
        const auto r = run_command(c.command);
        EXPECT_EQ(r.code, 1) << c.what;
        // Compares the whole of stderr, so an extra line, a missing newline or a changed wording
        // fails the case. Rewording a tool's message means changing its row here too.
        EXPECT_EQ(r.err, c.first_words + "\n") << c.what;
    }
}

// Compiles tune.txt to a module, turns that back into text and compares the two. The match is
// exact, so tune.txt has to be kept in the very form the tool writes: a different layout fails
// here even if the music is the same.
TEST(ToolRuns, ModuleToolWritesTheScoreBackFromAModuleFile) {
    const std::string module = scratch_file("tune.rad", "");
    // An assertion that ends the test, since the next step has nothing to read without the module.
    ASSERT_EQ(run_command(std::string(LUNAGROVE_RAD_TOOL) + " module " + source_path("tune.txt") + " " + module).code,
              0);
    const std::string text = scratch_file("tune_back.txt", "");
    // The text command prints the score on stdout, so the shell redirects it into the file that is
    // read back below.
    ASSERT_EQ(std::system((std::string(LUNAGROVE_RAD_TOOL) + " text " + module + " > " + text).c_str()), 0);
    std::ifstream in(text);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), assettest::read_source("tune.txt"));
}

// A tool whose output cannot be written (/dev/full stands for a full disk) fails with
// one line naming the file and the reason, and leaves none of its outputs, nor the
// device replaced.
TEST(ToolRuns, FailedWriteLeavesNoOutput) {
    // Only the path is wanted, as a stem for the two output names, so the file made with it is
    // removed at once.
    const std::string dir = scratch_file("write_fail", "");
    std::remove(dir.c_str());
    const std::string score = source_path("tune.txt");
    struct Case {
        const char* what;
        std::string command;
        std::string kept;  // an output that must not be left
    };
    const std::string cpp = dir + ".cpp", header = dir + ".h";
    // The first two cases swap which output fails, and the other one, on a writable path, must be
    // gone afterwards. The module command has a single output, so its kept name is empty and that
    // check is skipped.
    const Case cases[] = {
        {"source to a full disk", std::string(LUNAGROVE_RAD_TOOL) + " compile " + score + " /dev/full " + header,
         header},
        {"header to a full disk", std::string(LUNAGROVE_RAD_TOOL) + " compile " + score + " " + cpp + " /dev/full",
         cpp},
        {"module to a full disk", std::string(LUNAGROVE_RAD_TOOL) + " module " + score + " /dev/full", ""},
    };
    for (const Case& c : cases) {
        // Clears both outputs before each run, so that a file found afterwards can only come from
        // this command. The result is ignored because the file may not exist.
        std::remove(cpp.c_str());
        std::remove(header.c_str());
        const auto r = run_command(c.command);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_EQ(r.err, "/dev/full: write: No space left on device\n") << c.what;
        if (!c.kept.empty()) {
            EXPECT_FALSE(std::ifstream(c.kept).good()) << c.what << ": " << c.kept;
        }
        // A tool that writes a temporary file and renames it over its target could turn /dev/full
        // into a plain file, so the path must still be a character device after each run.
        struct stat st {};
        EXPECT_TRUE(stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) << c.what;
    }
}

}  // namespace
