// F5 in the window with --content DIR: a refused source leaves the show as it was, a
// good one starts it afresh with the folder's new content (the end page and the
// window's title show it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowReload, F5TakesTheFoldersNewContentAndKeepsTheOldOnARefusal) {
    if (!support::have_program("xvfb-run") || !support::have_program("xdotool"))
        GTEST_SKIP() << "needs the packages xvfb and xdotool";
    const fs::path dir = support::scratch("window_reload");
    fs::create_directories(dir / "board");
    // Run in the scratch folder with the program as $1. A key's effect is waited for, not
    // slept on: an F12 pressed after F5 writes its screenshot line only once the F5 before
    // it has been handled (a refusal goes on in the same process; a good reload starts
    // a new one, which never sees the keys the old one had not read).
    constexpr const char* kDrive = R"sh(cd "$(dirname "$0")"
board() { printf 'name %s\nphone %s\n' "$1" "$2" >board/board.txt; }
window() { xdotool search --name ' BBS$' 2>/dev/null | head -n 1; }
# The title of the window once one shows $1 (a new process's window may still be on its
# way), or after 120 s whatever the window shows.
title() {
    for i in $(seq 480); do xdotool search --name "^$1\$" >/dev/null 2>&1 && break; sleep 0.25; done
    xdotool getwindowname "$(window)" >>titles.txt 2>/dev/null
}
press() { w=$(window); [ -n "$w" ] && xdotool key --window "$w" "$1" >/dev/null 2>&1; }
shots() { grep -c '^lunagrove: screenshot ' err.txt; }
# F5, then F12 until there is one screenshot line more than before: 120 s at the most.
reload() {
    before=$(shots); press F5
    for i in $(seq 240); do [ "$(shots)" -gt "$before" ] && return 0; sleep 0.5; press F12; done
    return 1
}
board 'CRATER RIM BBS' '555 0101'
ASAN_OPTIONS=detect_leaks=0 "$1" --no-config --ticks 0 --content board >out.txt 2>err.txt & pid=$!
title 'CRATER RIM BBS'
# A refused source: a note, and the process goes on as it was.
board 'MOON BBS' '555-CALL'; reload || exit 8
kill -0 $pid || exit 9
board 'MOON BBS' '555 0202'; reload || exit 10
title 'MOON BBS'
for i in $(seq 480); do kill -0 $pid 2>/dev/null || break; sleep 0.5; press space; done
kill $pid 2>/dev/null; wait $pid
)sh";
    std::ofstream(dir / "drive.sh") << kDrive;
    const std::string command =
        support::xvfb_run() + "sh '" + (dir / "drive.sh").string() + "' '" + std::string(LUNAGROVE_BIN) + "'";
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
