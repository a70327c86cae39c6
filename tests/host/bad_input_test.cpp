// A command line the program cannot carry out: one line on stderr, exit code 2,
// nothing run and no file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

struct BadRun {
    std::vector<std::string> args;   // "@" stands for the test's scratch folder
    std::vector<std::string> unset;  // environment variables removed
    std::vector<std::string> set;    // environment variables given
    const char* message_part;
    std::vector<std::string> absent;  // paths (under "@") that must not exist afterwards
};

TEST(BadInput, ExitsWithTwoAndOneLineAndLeavesNothing) {
    const std::vector<std::string> no_display = {"DISPLAY", "WAYLAND_DISPLAY"};
    const std::vector<BadRun> cases = {
        {{"--headless", "--frobnicate"}, {}, {}, "unknown option --frobnicate", {}},
        {{"--headless", "--keys", "1,x", "--capture", "@/c"}, {}, {}, "--keys", {"@/c"}},
        {{"--headless", "--ticks", "1573040", "--trace", "@/t"}, {}, {}, "--ticks", {"@/t"}},
        {{"--headless", std::string(127, 'A')}, {}, {}, "at most 126", {}},
        {{"--headless", "--trace", "@/missing/t.txt"}, {}, {}, "trace file", {}},
        // The capture fails after the trace was opened: the trace goes again.
        {{"--headless", "--trace", "@/t.txt", "--capture", "/proc/lunagrove-capture"},
         {},
         {},
         "capture folder",
         {"@/t.txt"}},
        {{"--headless", "--vgm", "@/missing/x.vgm", "--capture", "@/c"}, {}, {}, "VGM file", {"@/c"}},
        {{"--trace", "@/t.txt", "--capture", "@/c"}, no_display, {}, "--headless", {"@/t.txt", "@/c"}},
        {{"--headless", "--video", "@/v.mp4", "--capture", "@/c"},
         {},
         {"PATH=/nonexistent"},
         "package ffmpeg",
         {"@/v.mp4", "@/c"}},
        {{"--video", "@/v.mp4"}, {}, {}, "--headless", {"@/v.mp4"}},
        {{"--check-display"}, no_display, {}, "no display", {}},
        // A display that is named but cannot be opened (a stale DISPLAY).
        // The X and D-Bus libraries keep memory to the end that a sanitizer build reports.
        {{"--check-display"},
         {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
         {"DISPLAY=:4711", "ASAN_OPTIONS=detect_leaks=0"},
         "no display",
         {}},
    };
    for (const BadRun& c : cases) {
        fs::path dir = support::scratch("bad_input");
        support::Outcome o = support::run(support::scratch_expand(c.args, dir), c.unset, c.set);
        EXPECT_EQ(o.exit_code, 2) << c.message_part << ": " << o.err;
        EXPECT_NE(o.err.find(c.message_part), std::string::npos) << o.err;
        ASSERT_FALSE(o.err.empty());
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << "one line: " << o.err;
        EXPECT_TRUE(o.out.empty()) << o.out;
        for (const std::string& path : c.absent) EXPECT_FALSE(fs::exists(support::scratch_expand(path, dir))) << path;
        fs::remove_all(dir);
    }
}

TEST(GoodInput, HelpAndVersionRunNothing) {
    support::Outcome help = support::run({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("--trace-ports"), std::string::npos);
    support::Outcome version = support::run({"--version"});
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.out.rfind("lunagrove ", 0), 0u) << version.out;
}

TEST(GoodInput, BrokenSettingsFileGivesOneLineAndTheRunGoesOn) {
    fs::path dir = support::scratch("settings");
    fs::create_directories(dir / "lunagrove");
    std::ofstream(dir / "lunagrove" / "lunagrove.conf") << "scale = square\nfilter = blurry\n";
    support::Outcome o = support::run({"--version"}, {}, {"XDG_CONFIG_HOME=" + dir.string()});
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(o.err,
              "lunagrove: " + (dir / "lunagrove" / "lunagrove.conf").string() +
                  ":2: --filter takes sharp|smooth|nearest|crt, not \"blurry\"; the settings file is not used\n");
    // --no-config leaves the file unread.
    EXPECT_EQ(support::run({"--version", "--no-config"}, {}, {"XDG_CONFIG_HOME=" + dir.string()}).err, "");
    fs::remove_all(dir);
}

}  // namespace
