// The native program ended from outside: SIGINT or SIGTERM in a headless or a window
// run, and a disk that fills up during a capture. Every recording it leaves is whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;
using support::read_file;

uint32_t le32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
                                 static_cast<uint8_t>(b[at + 2]) << 16 |
                                 static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24);
}

// A capture folder as a finished run leaves it: the WAV's header sizes match its
// length, every frame in the index is a PNG that ends in its IEND chunk, and only those.
void expect_whole_capture(const fs::path& dir) {
    const std::string wav = read_file(dir / "sound.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(le32(wav, 4) + 8, wav.size());
    EXPECT_EQ(le32(wav, 40) + 44, wav.size());
    std::istringstream index(read_file(dir / "index.txt"));
    std::string line;
    size_t listed = 0;
    const std::string iend("IEND\xAE\x42\x60\x82", 8);
    while (std::getline(index, line)) {
        const std::string name = line.substr(line.rfind(' ') + 1);
        const std::string png = read_file(dir / name);
        ASSERT_GE(png.size(), 8u) << name;
        EXPECT_EQ(png.substr(png.size() - 8), iend) << name;
        ++listed;
    }
    size_t frames = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".png") ++frames;
    EXPECT_GT(listed, 10u);
    EXPECT_EQ(frames, listed);
    EXPECT_TRUE(fs::exists(dir / "dos-output.bin"));
}

struct SignalCase {
    const char* name;
    int signal_number;
    int exit_code;
    bool window;
};

TEST(CleanEnding, SignalFinishesTheRecordings) {
    const std::vector<SignalCase> cases = {
        {"SIGINT headless", SIGINT, 130, false},
        {"SIGTERM headless", SIGTERM, 143, false},
        {"SIGHUP headless", SIGHUP, 129, false},
        {"SIGPIPE headless", SIGPIPE, 141, false},
        {"SIGQUIT headless", SIGQUIT, 131, false},
        {"SIGIO headless", SIGIO, 128 + SIGIO, false},
        {"SIGPWR headless", SIGPWR, 128 + SIGPWR, false},
        {"SIGSTKFLT headless", SIGSTKFLT, 128 + SIGSTKFLT, false},
        {"SIGRTMIN headless", SIGRTMIN, 128 + SIGRTMIN, false},
        {"SIGRTMAX headless", SIGRTMAX, 128 + SIGRTMAX, false},
        {"SIGINT in a window", SIGINT, 130, true},
        {"SIGTERM in a window", SIGTERM, 143, true},
    };
    for (const SignalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = support::scratch("signal");
        std::vector<std::string> args = {"--ticks",       "0",
                                         "--keys",        "1,600",
                                         "--capture",     (dir / "cap").string(),
                                         "--vgm",         (dir / "t.vgm").string(),
                                         "--trace",       (dir / "t.txt").string(),
                                         "--trace-ports", "388-389",
                                         "--no-end-page", "/NS"};
        std::vector<std::string> env;
        // The video driver's own libraries keep some memory to the end, which the
        // sanitizer build would report as ours.
        if (c.window)
            env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
        else
            args.insert(args.begin(), "--headless");
        support::Child child = support::child_start(args, env);
        ASSERT_GT(child.pid, 0);
        // Into the show: the music plays from the opening on.
        ASSERT_TRUE(support::child_wait_for_frame(child, dir / "cap", 150)) << read_file(child.err_path);
        kill(child.pid, c.signal_number);
        EXPECT_EQ(support::child_wait(child), c.exit_code);
        EXPECT_EQ(read_file(child.err_path), "");
        expect_whole_capture(dir / "cap");
        const std::string vgm = read_file(dir / "t.vgm");
        ASSERT_GE(vgm.size(), 64u);
        EXPECT_EQ(vgm.substr(0, 4), "Vgm ");
        EXPECT_EQ(le32(vgm, 4) + 4, vgm.size());
        const std::string trace = read_file(dir / "t.txt");
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n');
        fs::remove_all(dir);
        fs::remove(child.err_path);
    }
}

// Closing the window mid-show, under a virtual X server: the run ends at once with exit
// code 0 and whole recordings.
TEST(CleanEnding, ClosingTheWindowMidShow) {
#ifndef LUNAGROVE_WINDOW_CLOSE
    GTEST_SKIP() << "needs the X11 development files";
#else
    if (!support::have_program("xvfb-run")) GTEST_SKIP() << "needs the package xvfb";
    const fs::path dir = support::scratch("close");
    const fs::path cap = dir / "cap";
    std::ostringstream script;
    script << "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy '" << LUNAGROVE_BIN
           << "' --ticks 0 --keys 1,600 --capture '" << cap.string() << "' --no-end-page /NS 2>'"
           << (dir / "err.txt").string() << "' & pid=$!; "
           << "while kill -0 $pid 2>/dev/null && ! ls '" << cap.string()
           << "'/.lunagrove-*/frame-000150.png >/dev/null 2>&1; do sleep 0.05; done; "
           << "'" << LUNAGROVE_WINDOW_CLOSE << "' 'LUNA GROVE BBS' || echo 'no window' >>'"
           << (dir / "err.txt").string() << "'; "
           << "wait $pid";
    std::ofstream(dir / "drive.sh") << script.str() << "\n";
    const int status = std::system((support::xvfb_run() + "sh '" + (dir / "drive.sh").string() + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read_file(dir / "err.txt"), "");
    expect_whole_capture(cap);
    fs::remove_all(dir);
#endif
}

// SDL's disk audio driver writes the sound to a file and drops the device when a write
// fails: on a small tmpfs it goes away a second or so into the run. The show runs on
// (silent) to the frames long after that; a signal then ends it as usual.
TEST(CleanEnding, AudioDeviceGoneMidShowLeavesTheShowRunning) {
    const fs::path dir = support::scratch("audio");
    fs::create_directories(dir / "device");
    if (geteuid() != 0 || mount("tmpfs", (dir / "device").c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const fs::path cap = dir / "cap";
    support::Child child = support::child_start(
        {"--ticks", "0", "--keys", "1,600", "--capture", cap.string(), "--no-end-page", "/NS"},
        {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=disk",
         "SDL_DISKAUDIOFILE=" + (dir / "device" / "sound.raw").string(), "ASAN_OPTIONS=detect_leaks=0"});
    // Five seconds in: the show proper, well after the device has gone.
    const bool ran_on = support::child_wait_for_frame(child, cap, 350);
    const auto device_bytes = fs::file_size(dir / "device" / "sound.raw");
    kill(child.pid, SIGTERM);
    const int code = support::child_wait(child);
    umount((dir / "device").c_str());
    EXPECT_TRUE(ran_on) << read_file(child.err_path);
    EXPECT_EQ(device_bytes, 256u * 1024) << "the device had not gone away";
    EXPECT_EQ(code, 143);
    EXPECT_EQ(read_file(child.err_path), "");
    expect_whole_capture(cap);
    fs::remove_all(dir);
    fs::remove(child.err_path);
}

// A small tmpfs stands for a full disk; mounting one needs root, so elsewhere the test
// is skipped.
TEST(CleanEnding, FullDiskDuringCaptureIsOneErrorAndNoCapture) {
    const fs::path dir = support::scratch("full");
    if (geteuid() != 0 || mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    support::Child child = support::child_start(
        {"--headless", "--ticks", "0", "--keys", "1,600", "--capture", (dir / "cap").string(), "/NS"});
    const int code = support::child_wait(child);
    const std::string err = read_file(child.err_path);
    std::vector<std::string> left;
    std::error_code ec;  // the folder goes too, as the run made it
    for (const auto& entry : fs::directory_iterator(dir / "cap", ec)) left.push_back(entry.path().filename().string());
    umount(dir.c_str());
    fs::remove_all(dir);
    fs::remove(child.err_path);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    EXPECT_TRUE(left.empty()) << left.size() << " files left, such as " << left.front();
}

}  // namespace
