// The tools as the build runs them: a refused source makes the tool fail with exactly
// one line on stderr, so the build stops and says why.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/assets/asset_fixture.h"

namespace {

using assettest::run_command;
using assettest::scratch_file;
using assettest::source_path;


struct ToolCase {
    const char* what;
    std::string command;
    std::string first_words;  // the refusal line starts with the file it names
};

TEST(ToolRuns, RefusedSourceFailsWithOneLineNamingTheFile) {
    const std::string out = scratch_file("out.cpp", ""), sizes = scratch_file("out.h", "");
    const std::string bad_score = scratch_file("bad_score.txt", assettest::tiny_score() + "pattern 0\n");
    const std::string bad_module = scratch_file("bad.rad", "RAD tiny module \x11");
    const std::string bad_png = scratch_file("bad.png", "not a png");
    const std::string bad_sprites = scratch_file("bad_sprites.txt", "colour . 0\n");
    const std::string bad_title = scratch_file("bad_title.txt", "LUNA GROVE ~\n");
    const std::string bad_board = scratch_file("bad_board.txt", "name MOON BBS\nphone 555-CALL\n");
    const ToolCase cases[] = {
        {"score", std::string(LUNAGROVE_RAD_TOOL) + " compile " + bad_score + " " + out + " " + sizes, bad_score + ":9: pattern 0 is written twice"},
        {"module", std::string(LUNAGROVE_RAD_TOOL) + " check " + bad_module, bad_module + ": offset 0x0010: version is not 10h"},
        {"picture", std::string(LUNAGROVE_PICTURE_TOOL) + " " + bad_png + " " + out, bad_png + ": header: is not a readable PNG file (Not a PNG file)"},
        {"sprites", std::string(LUNAGROVE_SPRITES_TOOL) + " " + bad_sprites + " " + out, bad_sprites + ": end: sprite 0 has no 17x14 image"},
        {"title", std::string(LUNAGROVE_FONT_TOOL) + " " + source_path("font.txt") + " " + bad_title + " " + source_path("wave.txt") + " " + out + " " + sizes,
         bad_title + ": line 1 column 12: character '~' has no glyph in the font"},
        {"phone", std::string(LUNAGROVE_PAGES_TOOL) + " " + source_path("endpage.txt") + " " + source_path("endpage_colours.txt") + " " + bad_board + " " + out,
         bad_board + ": line 2: telephone number \"555-CALL\" may hold only digits, blanks and + - ( )"},
    };
    for (const ToolCase& c : cases) {
        const auto r = run_command(c.command);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_EQ(r.err, c.first_words + "\n") << c.what;
    }
}

TEST(ToolRuns, ModuleToolWritesTheScoreBackFromAModuleFile) {
    const std::string module = scratch_file("tune.rad", "");
    ASSERT_EQ(run_command(std::string(LUNAGROVE_RAD_TOOL) + " module " + source_path("tune.txt") + " " + module).code, 0);
    const std::string text = scratch_file("tune_back.txt", "");
    ASSERT_EQ(std::system((std::string(LUNAGROVE_RAD_TOOL) + " text " + module + " > " + text).c_str()), 0);
    std::ifstream in(text);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), assettest::read_source("tune.txt"));
}

}  // namespace
