// docs/make-your-own.md as a sysop follows it: every command of its shell blocks run in
// order on a folder of their own (the builds with a content folder are the content
// tests' own, tests/content), its worked score compiled and timed, and its example
// refusals made by the kit itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/content/board_settings.h"
#include "formats/content/content_check.h"
#include "formats/content/rad_score.h"
#include "formats/content/text_pages.h"
#include "formats/png_indexed.h"
#include "tests/assets/asset_fixture.h"
#include "tests/assets/image_files.h"

namespace {

namespace fs = std::filesystem;
using assettest::run_command;

struct Block {
    std::string kind;  // the fence's word: sh, score, check...
    std::vector<std::string> lines;
};

std::vector<Block> doc_blocks() {
    std::ifstream in(LUNAGROVE_DOC_MAKE_YOUR_OWN);
    std::vector<Block> blocks;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("```", 0) == 0) {
            if (!inside) blocks.push_back({line.substr(3), {}});
            inside = !inside;
        } else if (inside) {
            blocks.back().lines.push_back(line);
        }
    }
    return blocks;
}

std::string doc_text() {
    std::ifstream in(LUNAGROVE_DOC_MAKE_YOUR_OWN);
    std::ostringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    std::replace(text.begin(), text.end(), '\n', ' ');  // a sentence may run over lines
    return text;
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
    return s;
}

std::string host_program() { return LUNAGROVE_HOST_PROGRAM; }

// The doc's programs, as this build has them; a window becomes a short headless run.
struct Program {
    std::string written, here;
};
std::vector<Program> programs() {
    // Listening lasts until a key: here 2 s without a display or a sound card, then
    // stopped (timeout's exit code 124).
    std::vector<Program> p = {{"lunagrove-kit listen ",
                               "env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "
                               "timeout -s TERM 2 " LUNAGROVE_KIT_TOOL " listen "},
                              {"build/release/tools/lunagrove-kit ", LUNAGROVE_KIT_TOOL " "},
                              {"lunagrove-kit ", LUNAGROVE_KIT_TOOL " "},
                              {"build/release/tools/lunagrove_rad ", LUNAGROVE_RAD_TOOL " "}};
    const std::string host = host_program();
    if (!host.empty()) p.push_back({"lunagrove ", host + " --headless --limit 1 "});
    return p;
}

TEST(DocExamples, EveryShellCommandRunsInOrder) {
    const fs::path home = fs::path(assettest::scratch_file("doc-mark", "")).parent_path() / "doc-home";
    fs::remove_all(home);
    fs::create_directories(home);
    assettest::write_jpeg((home / "photo.jpg").string(), 640, 480, [](int x, int y) {
        return std::array<uint8_t, 4>{static_cast<uint8_t>(x / 3), static_cast<uint8_t>(y / 2), 90, 255};
    });
    int run = 0;
    for (const Block& b : doc_blocks()) {
        if (b.kind != "sh") continue;
        for (const std::string& line : b.lines) {
            if (line.empty() || line[0] == '#' || line.rfind("cmake", 0) == 0 || line.rfind("(cd", 0) == 0) continue;
            std::string command = replaced(replaced(line, "$HOME/", home.string() + "/"), "~/", home.string() + "/");
            bool known = false;
            for (const Program& p : programs())
                if (!known && command.rfind(p.written, 0) == 0) {
                    command = p.here + command.substr(p.written.size());
                    known = true;
                }
            if (!known) continue;  // the native program where this build has none
            const auto r = run_command("cd " + home.string() + " && " + command + " >/dev/null");
            // The show cut short by the --limit given here ends with 3, listening by
            // its timeout with 124.
            const bool cut_short = (!host_program().empty() && command.rfind(host_program(), 0) == 0 && r.code == 3) ||
                                   (line.rfind("lunagrove-kit listen ", 0) == 0 && r.code == 124);
            EXPECT_TRUE(r.code == 0 || cut_short) << line << "\n" << r.code << " " << r.err;
            ++run;
        }
    }
    EXPECT_GE(run, 8);
}

TEST(DocExamples, WorkedScoreCompilesAndLastsAsSaid) {
    for (const Block& b : doc_blocks()) {
        if (b.kind != "score") continue;
        std::string score;
        for (const std::string& line : b.lines) score += line + "\n";
        const formats::RadModuleParts parts = formats::rad_read(radtools::rad_compile(score));
        char said[32];
        std::snprintf(said, sizeof said, "%.2f s", assettools::tune_first_pass_seconds(parts));
        EXPECT_NE(doc_text().find(std::string("a loop of 32 lines, ") + said), std::string::npos) << said;
        return;
    }
    FAIL() << "no score block";
}

// The board settings shown are accepted, and the call row shows their contact whole.
TEST(DocExamples, BoardSettingsAreAcceptedAndTheContactShownWhole) {
    for (const Block& b : doc_blocks()) {
        if (b.kind != "text" || b.lines.empty() || b.lines[0].rfind("name ", 0) != 0) continue;
        std::string text;
        for (const std::string& line : b.lines) text += line + "\n";
        const assettools::BoardSettings board = assettools::board_read(text, "board.txt");
        const std::vector<uint8_t> rows = assettools::end_page_fixed_rows(board);
        std::string call_row;
        for (int c = 0; c < 80; ++c) call_row.push_back(static_cast<char>(rows[2 * (80 + c)]));
        EXPECT_NE(call_row.find(board.contact), std::string::npos) << call_row;
        EXPECT_FALSE(board.contact.empty());
        return;
    }
    FAIL() << "no block of board settings";
}

// The example refusals are what the kit prints for the faults they name.
TEST(DocExamples, ExampleRefusalsAreTheKitsOwn) {
    const fs::path dir = fs::path(assettest::scratch_file("doc-mark", "")).parent_path() / "doc-refused";
    fs::remove_all(dir);
    ASSERT_EQ(run_command(std::string(LUNAGROVE_KIT_TOOL) + " new " + dir.string()).code, 0);
    const std::string board = assettest::file_bytes((dir / "board.txt").string());
    assettest::put_bytes((dir / "board.txt").string(), replaced(board, "phone +1 555 555-0142", "phone 555-CALL"));
    formats::IndexedImage picture = formats::png_read_indexed((dir / "picture.png").string());
    picture.palette[21] = {161, 161, 161};
    ASSERT_TRUE(formats::png_write_indexed((dir / "picture.png").string(), picture));
    const auto r = run_command(std::string(LUNAGROVE_KIT_TOOL) + " check " + dir.string());
    for (const Block& b : doc_blocks()) {
        if (b.kind != "check") continue;
        std::string expected;
        for (const std::string& line : b.lines) expected += replaced(line, "/home/sysop/myboard", dir.string()) + "\n";
        EXPECT_EQ(r.err, expected);
        return;
    }
    FAIL() << "no block of example refusals";
}

}  // namespace
