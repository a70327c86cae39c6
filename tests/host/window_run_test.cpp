// The show in a real window on a virtual X display (Xvfb): it appears, keys reach
// it, and after the end the final screen waits for one more key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/assets.h"
#include "host/cp437.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

bool have(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(WindowRun, ShowAppearsAndKeysEndIt) {
    if (!have("xvfb-run") || !have("xdotool")) GTEST_SKIP() << "needs the packages xvfb and xdotool";
    fs::path dir = support::scratch("window");
    // The timed keys start and end the show; Space goes to the window every half second
    // until the program has gone (it ends the show sooner, and then the final screen).
    std::ostringstream script;
    // SDL and the X libraries keep allocations to the end; leak reports are not this test's matter.
    script << "ASAN_OPTIONS=detect_leaks=0 '" << LUNAGROVE_BIN << "' --ticks 0 --keys 1,3 --capture '" << (dir / "capture").string()
           << "' >'" << (dir / "out.txt").string() << "' 2>'" << (dir / "err.txt").string() << "' & pid=$!; "
           << "seen=0; for i in $(seq 240); do kill -0 $pid 2>/dev/null || break; sleep 0.5; "
           << "xdotool search --name '^LUNA GROVE BBS$' >/dev/null 2>&1 && seen=1 && "
           << "xdotool search --name '^LUNA GROVE BBS$' key --window %1 space >/dev/null 2>&1; done; "
           << "kill $pid 2>/dev/null; wait $pid; code=$?; echo $seen >'" << (dir / "seen.txt").string()
           << "'; exit $code";
    fs::path script_file = dir / "drive.sh";
    std::ofstream(script_file) << script.str() << "\n";
    std::string command = "xvfb-run -a -s '-screen 0 1024x768x24' sh '" + script_file.string() + "'";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << support::read_file(dir / "err.txt");
    EXPECT_EQ(support::read_file(dir / "seen.txt"), "1\n") << "no window titled LUNA GROVE BBS";
    // The show really ran: graphics frames were displayed.
    EXPECT_NE(support::read_file(dir / "capture" / "index.txt").find(" 13 "), std::string::npos);
    // The end page reached standard output (a file: plain text).
    std::string out = support::read_file(dir / "out.txt");
    std::string first_row;
    for (int column = 0; column < 80; ++column) first_row += host::cp437_to_utf8(EndPage[column * 2]);
    while (!first_row.empty() && first_row.back() == ' ') first_row.pop_back();
    EXPECT_EQ(out.substr(0, out.find('\n')), first_row);
    fs::remove_all(dir);
}

TEST(WindowRun, CheckDisplayAnswersZeroWhereAWindowCanOpen) {
    if (!have("xvfb-run")) GTEST_SKIP() << "needs the package xvfb";
    std::string command = "xvfb-run -a '" + std::string(LUNAGROVE_BIN) + "' --check-display";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
