// The show in a real window on a virtual X display (Xvfb): it appears, keys reach
// it, and after the end the final screen waits for one more key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "assets/assets.h"
#include "host/term/cp437.h"
#include "tests/support/command_output.h"
#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;

TEST(WindowRun, ShowAppearsAndKeysEndIt) {
    if (!support::have_program("xvfb-run") || !support::have_program("xdotool"))
        GTEST_SKIP() << "needs the packages xvfb and xdotool";
    fs::path dir = support::scratch("window");
    // The timed keys start and end the show; Space goes to the window every half second
    // until the program has gone (it ends the show sooner, and then the final screen).
    std::ostringstream script;
    // SDL and the X libraries keep allocations to the end; leak reports are not this test's matter.
    script << "ASAN_OPTIONS=detect_leaks=0 '" << LUNAGROVE_BIN << "' --ticks 0 --keys 1,3 --capture '"
           << (dir / "capture").string() << "' >'" << (dir / "out.txt").string() << "' 2>'"
           << (dir / "err.txt").string() << "' & pid=$!; "
           << "seen=0; for i in $(seq 240); do kill -0 $pid 2>/dev/null || break; sleep 0.5; "
           << "xdotool search --name '^LUNA GROVE BBS$' >/dev/null 2>&1 && seen=1 && "
           << "xdotool search --name '^LUNA GROVE BBS$' key --window %1 space >/dev/null 2>&1; done; "
           << "kill $pid 2>/dev/null; wait $pid; code=$?; echo $seen >'" << (dir / "seen.txt").string()
           << "'; exit $code";
    fs::path script_file = dir / "drive.sh";
    std::ofstream(script_file) << script.str() << "\n";
    std::string command = support::xvfb_run() + "sh '" + script_file.string() + "'";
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

// P pauses: no frame reaches the capture while paused, and the note about it is drawn
// in the window (top left) but is in no captured frame.
TEST(WindowRun, PauseStopsTheMachineAndItsNoteStaysOutOfCaptures) {
    if (!support::have_program("xvfb-run") || !support::have_program("xdotool") || !support::have_program("import"))
        GTEST_SKIP() << "needs xvfb, xdotool, imagemagick";
    fs::path dir = support::scratch("window_pause");
    // The capture's files are made in a hidden folder and moved in when the run ends:
    // frames() counts the lines of its index so far. Every wait is for what the program
    // shows, with a generous deadline, so that a loaded machine only makes it slower.
    std::string capture = (dir / "c").string();
    const std::string shot = "import -window root -crop 960x720+0+0 '" + dir.string() + "'/";
    std::ostringstream s;
    s << "frames() { cat '" << capture << "'/.lunagrove-*/index.txt 2>/dev/null | wc -l; }; "
      << "ASAN_OPTIONS=detect_leaks=0 '" << LUNAGROVE_BIN << "' --ticks 0 --keys 1 --capture '" << capture
      << "' >/dev/null 2>&1 & pid=$!; "
      << "for i in $(seq 240); do sleep 0.25; id=$(xdotool search --name '^LUNA GROVE BBS$' | head -n 1); "
      << "[ -n \"$id\" ] && break; done; xdotool windowmove $id 0 0; "
      << "for i in $(seq 480); do [ $(frames) -gt 100 ] && break; sleep 0.25; done; "
      << "xdotool key --window $id p; "
      // The window while the pause takes hold, until no frame has come for a second:
      // the note is drawn for a second from the key on, so some of these hold it.
      << "n=$(frames); moved=$(date +%s%N); i=0; "
      << "while [ $i -lt 400 ] && [ $(( $(date +%s%N) - moved )) -lt 1000000000 ]; do " << shot
      << "shot-$i.png; i=$((i + 1)); m=$(frames); "
      << "[ \"$m\" != \"$n\" ] && n=$m && moved=$(date +%s%N); done; echo $i >'" << (dir / "shots").string()
      << "'; frames >'" << (dir / "n1").string() << "'; sleep 2; "
      << "frames >'" << (dir / "n2").string() << "'; " << shot
      << "paused.png; xdotool key --window $id p; "
      // Going on again may take a moment on a loaded machine: up to 20 s for 50 frames.
      << "n2=$(frames); for i in $(seq 80); do sleep 0.25; [ $(frames) -gt $((n2 + 50)) ] && break; done; "
      << "frames >'" << (dir / "n3").string() << "'; kill $pid; wait $pid";
    std::ofstream(dir / "drive.sh") << s.str() << "\n";
    std::system((support::xvfb_run() + "sh '" + (dir / "drive.sh").string() + "'").c_str());
    int n1 = std::atoi(support::read_file(dir / "n1").c_str()), n2 = std::atoi(support::read_file(dir / "n2").c_str());
    int n3 = std::atoi(support::read_file(dir / "n3").c_str());
    EXPECT_GT(n1, 100);      // the show ran before the pause
    EXPECT_LE(n2 - n1, 1);   // at most the frame in flight while paused for 2 s
    EXPECT_GT(n3 - n2, 50);  // and it goes on afterwards
    // While paused, the note shows in the window and is gone 2 s later: some shot of the
    // still picture (nothing moved below the note's corner) differs in that corner.
    auto differing = [&](const fs::path& shot, const char* crop) {
        std::string command = "compare -metric AE -fuzz 2% -extract " + std::string(crop) + " '" + shot.string() +
                              "' '" + (dir / "paused.png").string() + "' null: 2>&1";
        const std::string out = support::command_output(command);
        return std::atof(out.c_str());
    };
    const int shots = std::atoi(support::read_file(dir / "shots").c_str());
    bool noted = false;
    for (int i = 0; i < shots && !noted; ++i) {
        const fs::path shot = dir / ("shot-" + std::to_string(i) + ".png");
        noted = differing(shot, "960x600+0+100") == 0 && differing(shot, "400x60+0+0") > 500;
    }
    EXPECT_TRUE(noted) << "no shot of the paused window out of " << shots << " shows the note";
    fs::remove_all(dir);
}

TEST(WindowRun, CheckDisplayAnswersZeroWhereAWindowCanOpen) {
    if (!support::have_program("xvfb-run")) GTEST_SKIP() << "needs the package xvfb";
    // The X and D-Bus libraries keep memory to the end that a sanitizer build reports.
    std::string command =
        "ASAN_OPTIONS=detect_leaks=0 " + support::xvfb_run() + "'" + std::string(LUNAGROVE_BIN) + "' --check-display";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
