// F5 in the window with --content DIR: a refused source leaves the show as it was, a
// good one starts it afresh with the folder's new content (the end page and the
// window's title show it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

bool have(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(WindowReload, F5TakesTheFoldersNewContentAndKeepsTheOldOnARefusal) {
    if (!have("xvfb-run") || !have("xdotool")) GTEST_SKIP() << "needs the packages xvfb and xdotool";
    const fs::path dir = support::scratch("window_reload");
    fs::create_directories(dir / "board");
    const auto board = [&](const std::string& name, const std::string& phone) {
        return "printf 'name " + name + "\\nphone " + phone + "\\n' >'" + (dir / "board" / "board.txt").string() +
               "'; ";
    };
    const std::string find = "xdotool search --name ' BBS$'";
    const std::string title = find + " getwindowname %1 >>'" + (dir / "titles.txt").string() + "'; ";
    std::ostringstream script;
    script << board("CRATER RIM BBS", "555 0101") << "ASAN_OPTIONS=detect_leaks=0 '" << LUNAGROVE_BIN
           << "' --no-config --ticks 0 --content '" << (dir / "board").string() << "' >'" << (dir / "out.txt").string()
           << "' 2>'" << (dir / "err.txt").string() << "' & pid=$!; "
           << "for i in $(seq 120); do " << find << " >/dev/null 2>&1 && break; sleep 0.25; done; "
           << title
           // A refused source: a note, and the process goes on as it was.
           << board("MOON BBS", "555-CALL") << find << " key --window %1 F5; sleep 1; kill -0 $pid || exit 9; "
           << board("MOON BBS", "555 0202") << find << " key --window %1 F5; "
           << "for i in $(seq 120); do xdotool search --name '^MOON BBS$' >/dev/null 2>&1 && break; sleep 0.25; done; "
           << title << "for i in $(seq 240); do kill -0 $pid 2>/dev/null || break; sleep 0.5; " << find
           << " key --window %1 space >/dev/null 2>&1; done; "
           << "kill $pid 2>/dev/null; wait $pid";
    std::ofstream(dir / "drive.sh") << script.str() << "\n";
    const std::string command = "xvfb-run -a -n " + std::to_string(100 + getpid() % 800) +
                                " -s '-screen 0 1024x768x24' sh '" + (dir / "drive.sh").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << support::read_file(dir / "err.txt");
    const std::string out = support::read_file(dir / "out.txt");
    EXPECT_NE(out.find("555 0202"), std::string::npos) << out;
    EXPECT_EQ(out.find("555 0101"), std::string::npos);
    // The title is the board's name, before F5 and after it.
    EXPECT_EQ(support::read_file(dir / "titles.txt"), "CRATER RIM BBS\nMOON BBS\n");
    fs::remove_all(dir);
}

}  // namespace
