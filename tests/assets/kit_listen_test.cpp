// lunagrove-kit listen: the folder's tune played by the show's program without a
// window where there is no display (the terminal's status line names the folder's own
// order list), a refused score in check's words, and the command line's mistakes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/assets/asset_fixture.h"
#include "tools/kit/listen_command.h"

namespace {

namespace fs = std::filesystem;
using assettest::run_command;

const std::string Kit = LUNAGROVE_KIT_TOOL;

// A folder with a name a shell would act on, holding the tiny score (one order entry
// and a jump: "order 1 of 2").
fs::path tune_folder(const std::string& name) {
    const fs::path dir = fs::path(assettest::scratch_file("kit-listen-mark", "")).parent_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "tune.txt") << assettest::tiny_score();
    return dir;
}

std::string shell_quoted(const fs::path& path) {
    std::string out = "'";
    for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

TEST(KitListen, PlaysTheFoldersTuneWithoutAWindowWhereThereIsNoDisplay) {
    if (run_command("command -v script >/dev/null").code != 0) GTEST_SKIP() << "needs script (bsdutils)";
    const fs::path dir = tune_folder("it's a board; $(false)");
    const fs::path typescript = dir.parent_path() / "listen-typescript";
    // A terminal of its own (the status line is only written to one); stopped after 2 s.
    const std::string inner = "timeout -s TERM 2 " + Kit + " listen " + shell_quoted(dir);
    // Its input stays open (at its end a terminal would send the end-of-file key).
    const auto r =
        run_command("sleep 4 | env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy timeout 30 script -qec " +
                    shell_quoted(inner) + " " + shell_quoted(typescript) + " >/dev/null");
    EXPECT_EQ(r.code, 124) << r.err;  // timeout's code: the tune played until it was stopped
    std::ifstream in(typescript);
    const std::string shown((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(shown.find("lunagrove: order 1 of 2, line"), std::string::npos) << shown;
}

TEST(KitListen, RefusedScoreIsItsLinesAsCheckGivesThem) {
    const fs::path dir = tune_folder("listen-refused");
    std::string score = assettest::tiny_score();
    score.replace(score.find("speed 6"), 7, "speed 99");
    std::ofstream(dir / "tune.txt") << score;
    std::ofstream(dir / "board.txt") << "name\n";  // refused too, but no matter for the tune
    const auto check =
        run_command(Kit + " check " + shell_quoted(dir) + " " + shell_quoted(dir.parent_path() / "sheet.png"));
    const auto r = run_command(Kit + " listen " + shell_quoted(dir));
    EXPECT_EQ(r.code, 1);
    // Check's lines for the tune, and only those.
    std::string tune_lines;
    std::istringstream lines(check.err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind((dir / "tune.txt").string() + ":", 0) == 0) tune_lines += line + "\n";
    EXPECT_NE(tune_lines, "");
    EXPECT_EQ(r.err, tune_lines);
}

TEST(KitListen, CommandLine) {
    EXPECT_EQ(assettools::listen_words("/bin/lunagrove", "/proc/self/fd/3", false),
              (std::vector<std::string>{"/bin/lunagrove", "--music-only", "--module", "/proc/self/fd/3"}));
    EXPECT_EQ(assettools::listen_words("/bin/lunagrove", "/proc/self/fd/3", true).back(), "--terminal");
    const fs::path dir = tune_folder("listen-words");
    for (const std::string& words :
         std::vector<std::string>{"", shell_quoted(dir) + " --bogus", "--terminal", shell_quoted(dir) + " x y"}) {
        const auto r = run_command(Kit + " listen " + words);
        EXPECT_EQ(r.code, 2) << words;
        EXPECT_EQ(r.err.rfind("usage: lunagrove-kit ", 0), 0u) << r.err;
    }
    const auto missing = run_command(Kit + " listen " + shell_quoted(dir / "nowhere"));
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.err, (dir / "nowhere").string() + ": no such file or folder\n");
}

}  // namespace
