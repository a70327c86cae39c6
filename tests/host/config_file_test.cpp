/*
 * Writes small settings files, has config_read turn them into command-line arguments, and checks
 * either those arguments or a one-line error. Because settings become ordinary options, they are
 * placed before the real command line and options_parse lets the later one win. A file with an
 * error gives no arguments at all, even for its good lines. The last test checks where the file is
 * looked for by changing environment variables, which it puts back.
 */
#include "host/core/config_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/core/options.h"
#include "tests/support/temp_path.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream closes at the end of its statement, so the text is on disk before the path
// is returned. Calls share one file name, and each overwrites the last.
fs::path write_config(const std::string& text) {
    fs::path path = support::temp_path("config_test.conf");
    std::ofstream(path) << text;
    return path;
}

TEST(ConfigFile, SettingsBecomeOptionsThatTheCommandLineOverrides) {
    fs::path path = write_config(
        "# the window\n"
        "scale = square   # square pixels\n"
        "\n"
        "  filter=nearest\n"
        "fullscreen = yes\n"
        "audio-buffer = 2048\n"
        "volume = 40\n");
    host::ConfigRead read = host::config_read(path.string());
    ASSERT_EQ(read.error, "");
    // File order is kept. A yes/no setting turns into a bare flag, the others into --key=value.
    EXPECT_EQ(read.args, (std::vector<std::string>{"--scale=square", "--filter=nearest", "--fullscreen",
                                                   "--audio-buffer=2048", "--volume=40"}));
    std::vector<std::string> args = read.args;
    // Appended after the file's settings: integer beats square and --windowed undoes --fullscreen,
    // while the filter, not given again, stays nearest.
    for (const char* a : {"--scale", "integer", "--windowed"}) args.push_back(a);
    host::Options o = *host::options_parse(args).options;
    EXPECT_EQ(o.scaling, host::Scaling::integer);
    EXPECT_EQ(o.filter, host::Filter::nearest);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_EQ(o.audio_buffer, 2048u);
    EXPECT_EQ(o.volume, 40);
    fs::remove(path);
}

TEST(ConfigFile, BrokenFileNamesFileLineAndProblemAndGivesNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"scale = square\nscale = huge\n", ":2: --scale takes aspect|square|integer"},
        {"\n\nzoom = 2\n", ":3: unknown setting \"zoom\""},
        {"fullscreen\n", ":1: \"fullscreen\" is not a setting of the form key = value"},
        {"fullscreen = maybe\n", ":1: fullscreen takes yes|no"},
        {"audio-buffer = 100\n", ":1: --audio-buffer"},
        {"filter =\n", ":1: --filter takes"},
        {"volume = 101\n", ":1: --volume"},
    };
    for (const auto& [text, part] : cases) {
        fs::path path = write_config(text);
        host::ConfigRead read = host::config_read(path.string());
        EXPECT_TRUE(read.args.empty()) << text;
        // rfind from position 0 tests for a prefix, so a case may give only the start of the
        // message.
        EXPECT_EQ(read.error.rfind(path.string() + part, 0), 0u) << read.error;
        EXPECT_EQ(read.error.find('\n'), std::string::npos);
        fs::remove(path);
    }
    EXPECT_EQ(host::config_read("/nonexistent/lunagrove.conf").error, "");  // no file: no settings
}

// What is not a settings file is one line and no settings, at once: a FIFO without a
// writer, a link to a device that never ends, a loop of links, a folder, a huge file.
TEST(ConfigFile, NoSettingsFileIsOneLineAndNeverReadForEver) {
    const fs::path dir = support::temp_path("config_test_kinds");
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    mkfifo((dir / "fifo").c_str(), 0644);
    fs::create_symlink("/dev/zero", dir / "zero");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    // All one comment, so nothing but its size, 100000 against a limit of 65536, can be the reason
    // to refuse it.
    std::ofstream(dir / "huge") << std::string(100000, '#');
    const std::pair<const char*, const char*> cases[] = {
        {"fifo", ": is not a regular file"},
        {"zero", ": is not a regular file"},
        {"loop-a", ": cannot be read (Too many levels of symbolic links)"},
        {"folder", ": is not a regular file"},
        {"huge", ": is larger than 65536 bytes"},
    };
    for (const auto& [name, line] : cases) {
        const host::ConfigRead read = host::config_read((dir / name).string());
        EXPECT_TRUE(read.args.empty()) << name;
        // The whole message is compared; it has no line number, since the fault is in the file and
        // not in a line.
        EXPECT_EQ(read.error, (dir / name).string() + line);
    }
    fs::remove_all(dir);
}

TEST(ConfigFile, ByteOrderMarkIsAccepted) {
    // The three bytes before `volume` are the UTF-8 byte order mark; left in place they would
    // become part of the first key.
    const fs::path path = write_config("\xEF\xBB\xBFvolume = 40\n");
    const host::ConfigRead read = host::config_read(path.string());
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.args, std::vector<std::string>{"--volume=40"});
    fs::remove(path);
}

TEST(ConfigFile, PathFollowsXdgConfigHomeThenHome) {
    // Copied into strings, because setenv may invalidate what getenv returned. The checks below
    // use EXPECT, so a failure still runs on to the restore at the end.
    std::string xdg = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/x/conf", 1);
    setenv("HOME", "/h", 1);
    EXPECT_EQ(host::config_path(), "/x/conf/lunagrove/lunagrove.conf");
    setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the XDG rule says
    EXPECT_EQ(host::config_path(), "/h/.config/lunagrove/lunagrove.conf");
    unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(host::config_path(), "/h/.config/lunagrove/lunagrove.conf");
    // An empty saved value stands for a variable that was not set, so it is removed again.
    xdg.empty() ? unsetenv("XDG_CONFIG_HOME") : setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
    setenv("HOME", home.c_str(), 1);
}

}  // namespace
