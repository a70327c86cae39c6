// F5 in the window with --content DIR: a refused source leaves the show as it was, a
// good one starts it afresh with the folder's new content (the end page shows it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowReload, F5TakesTheFoldersNewContentAndKeepsTheOldOnARefusal) {
    if (!support::have_program("xvfb-run") || !support::have_program("xdotool"))
        GTEST_SKIP() << "needs the packages xvfb and xdotool";
    const fs::path dir = support::scratch("window_reload");
    fs::create_directories(dir / "board");
    const auto board = [&](const std::string& phone) {
        return "printf 'name LUNA GROVE BBS\\nphone " + phone + "\\n' >'" + (dir / "board" / "board.txt").string() +
               "'; ";
    };
    const std::string find = "xdotool search --name '^LUNA GROVE BBS$'";
    std::ostringstream script;
    script << board("555 0101") << "ASAN_OPTIONS=detect_leaks=0 '" << LUNAGROVE_BIN
           << "' --no-config --ticks 0 --content '" << (dir / "board").string() << "' >'" << (dir / "out.txt").string()
           << "' 2>'" << (dir / "err.txt").string() << "' & pid=$!; "
           << "for i in $(seq 120); do " << find
           << " >/dev/null 2>&1 && break; sleep 0.25; done; "
           // A refused source: a note, and the process goes on as it was.
           << board("555-CALL") << find << " key --window %1 F5; sleep 1; kill -0 $pid || exit 9; " << board("555 0202")
           << find << " key --window %1 F5; sleep 1; "
           << "for i in $(seq 240); do kill -0 $pid 2>/dev/null || break; sleep 0.5; " << find
           << " key --window %1 space >/dev/null 2>&1; done; "
           << "kill $pid 2>/dev/null; wait $pid";
    std::ofstream(dir / "drive.sh") << script.str() << "\n";
    const std::string command = support::xvfb_run() + "sh '" + (dir / "drive.sh").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << support::read_file(dir / "err.txt");
    const std::string out = support::read_file(dir / "out.txt");
    EXPECT_NE(out.find("555 0202"), std::string::npos) << out;
    EXPECT_EQ(out.find("555 0101"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
