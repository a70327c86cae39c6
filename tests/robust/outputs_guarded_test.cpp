// What the native program does with outputs that are not plain new names: a file named
// through a link is never emptied by a refused run and keeps its link and mode after a
// good one; a file the shell opened for appending is appended to; an output that is the
// module, another output or a file of the capture is refused before anything is
// written; a capture folder in use by another run is refused; and a commit that fails
// half-way puts every earlier recording back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "formats/content/rad_score.h"
#include "tests/support/one_note_score.h"
#include "tests/support/process.h"
#include "tests/support/process_state.h"
#include "tools/common/tool_files.h"

namespace {

namespace fs = std::filesystem;
using support::read_file;

// A folder with a precious file behind a link, a module, and an earlier capture.
fs::path furnished(const std::string& name) {
    const fs::path dir = support::scratch(name);
    std::ofstream(dir / "victim") << "precious\n";
    fs::create_symlink("victim", dir / "link");
    const std::vector<uint8_t> module = radtools::rad_compile(support::kOneNoteScore);
    std::ofstream(dir / "tune.rad", std::ios::binary)
        .write(reinterpret_cast<const char*>(module.data()), static_cast<std::streamsize>(module.size()));
    fs::create_directories(dir / "cap");
    std::ofstream(dir / "cap" / "index.txt") << "earlier index\n";
    fs::create_directories(dir / "content");
    fs::copy_file(LUNAGROVE_SOURCE_DIR "/assets/board.txt", dir / "content" / "board.txt");
    return dir;
}

std::map<std::string, std::string> contents(const fs::path& dir) { return support::read_tree(dir); }

struct Refused {
    const char* name;
    std::vector<std::string> args;
    const char* message_part;
};

// Each run is refused; not a byte of the folder changes, the link stays a link.
TEST(OutputsGuarded, RefusedRunChangesNothing) {
    const std::vector<Refused> cases = {
        {"link, then a folder holding a capture", {"--trace", "@/link", "--capture", "@/cap"}, "give --force"},
        {"link, then a VGM in a missing folder", {"--trace", "@/link", "--vgm", "@/nodir/x.vgm"}, "@/nodir/x.vgm"},
        {"link, then a capture that cannot be made", {"--trace", "@/link", "--capture", "/proc/nope"}, "/proc/nope"},
        {"link, then a video in a missing folder", {"--trace", "@/link", "--video", "/nonexist/x.mp4"}, "x.mp4"},
        {"VGM over the module",
         {"--module", "@/tune.rad", "--vgm", "@/tune.rad"},
         "the VGM file @/tune.rad: it is also the module (@/tune.rad)"},
        {"VGM through a link to the module",
         {"--module", "@/tune.rad", "--vgm", "@/link-to-tune"},
         "it is also the module"},
        {"trace and VGM one new name",
         {"--trace", "@/same", "--vgm", "@/same"},
         "the VGM file @/same: it is also the trace file (@/same)"},
        {"trace and VGM one file through a link",
         {"--trace", "@/victim", "--vgm", "@/link"},
         "it is also the trace file"},
        {"trace over a source of the content folder",
         {"--content", "@/content", "--trace", "@/content/board.txt"},
         "the trace file @/content/board.txt: it is also a content source (@/content/board.txt)"},
        {"trace as the capture's index",
         {"--capture", "@/cap", "--force", "--trace", "@/cap/index.txt"},
         "it is a file of the capture in @/cap"},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = furnished("guarded");
        fs::create_symlink("tune.rad", dir / "link-to-tune");
        const auto before = contents(dir);
        std::vector<std::string> args = {"--headless", "--music-only", "--limit", "0.2"};
        for (const std::string& a : support::scratch_expand(c.args, dir)) args.push_back(a);
        const support::Outcome o = support::run(args);
        EXPECT_EQ(o.exit_code, 2);
        EXPECT_NE(o.err.find(support::scratch_expand(c.message_part, dir)), std::string::npos) << o.err;
        EXPECT_EQ(o.err.find('\n'), o.err.size() - 1) << o.err;
        EXPECT_EQ(contents(dir), before);
        EXPECT_TRUE(fs::is_symlink(dir / "link"));
        fs::remove_all(dir);
    }
}

// A good run through a link replaces the file the link names, whole, and keeps its
// permission bits; a long name still gets its temporary file.
TEST(OutputsGuarded, LinkedFileIsReplacedAndKeepsItsMode) {
    const fs::path dir = furnished("replaced");
    fs::permissions(dir / "victim", fs::perms::owner_read | fs::perms::owner_write);
    const std::string long_name = std::string(236, 'v') + ".vgm";
    const int code = support::run({"--headless", "--music-only", "--limit", "0.2", "--trace", (dir / "link").string(),
                                   "--trace-ports", "388", "--vgm", (dir / long_name).string()})
                         .exit_code;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_NE(read_file(dir / "victim").find(" 0388 out "), std::string::npos);
    EXPECT_EQ(fs::status(dir / "victim").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(read_file(dir / long_name).substr(0, 4), "Vgm ");
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string().rfind(".lunagrove", 0), 0u) << entry.path();
    fs::remove_all(dir);
}

// A file owned by another user keeps its owner too (only root may give a file away).
TEST(OutputsGuarded, ReplacedFileKeepsItsOwner) {
    if (geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    const fs::path dir = furnished("owner");
    ASSERT_EQ(chown((dir / "victim").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((dir / "victim").c_str(), 0600), 0);
    EXPECT_EQ(
        support::run({"--headless", "--music-only", "--limit", "0.2", "--trace", (dir / "victim").string()}).exit_code,
        0);
    struct stat st {};
    ASSERT_EQ(stat((dir / "victim").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    fs::remove_all(dir);
}

// A video that cannot be written is one line naming the file and the system's reason,
// never ffmpeg's lines about our temporary files.
TEST(OutputsGuarded, VideoWriteFailureIsOneLine) {
    if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs the package ffmpeg";
    const fs::path dir = support::scratch("video");
    const std::string command = "sh -c 'ulimit -f 300; exec " + std::string(LUNAGROVE_BIN) +
                                " --headless --ticks 0 --keys 1,30 --no-end-page --video " + (dir / "v.mp4").string() +
                                " /NS 2> " + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(read_file(dir / "err"),
              "lunagrove: cannot write the video file " + (dir / "v.mp4").string() + ": File too large\n");
    fs::remove(dir / "err");
    EXPECT_TRUE(fs::is_empty(dir));
    fs::remove_all(dir);
}

// Control characters in a file name reach the terminal as '?', not as escape codes.
TEST(OutputsGuarded, ControlCharactersInNamesAreNotPrinted) {
    const fs::path dir = support::scratch("names");
    const std::string odd = (dir / "a\x1b[2Jb\rc").string();
    const support::Outcome o = support::run({"--headless", "--music-only", "--trace", odd + "/x.txt"});
    EXPECT_EQ(o.exit_code, 2);
    EXPECT_EQ(o.err, "lunagrove: cannot write the trace file " + (dir / "a?[2Jb?c").string() +
                         "/x.txt: No such file or directory\n");
    fs::remove_all(dir);
}

// `--trace /dev/stdout >> log` appends to what the log held.
TEST(OutputsGuarded, FileOpenedForAppendingIsAppendedTo) {
    const fs::path dir = support::scratch("append");
    std::ofstream(dir / "log") << "earlier\n";
    const std::string command = std::string(LUNAGROVE_BIN) +
                                " --headless --music-only --limit 0.2 --trace /dev/stdout --trace-ports 388 >> " +
                                (dir / "log").string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    const std::string log = read_file(dir / "log");
    EXPECT_EQ(log.substr(0, 8), "earlier\n");
    EXPECT_NE(log.find(" 0388 out "), std::string::npos);
    fs::remove_all(dir);
}

// A second run into a capture folder that a stopped run is still recording into is
// refused; the first then finishes its capture alone.
TEST(OutputsGuarded, CaptureFolderInUseIsRefused) {
    const fs::path dir = support::scratch("locked");
    const std::vector<std::string> args = {
        "--headless", "--ticks", "0", "--keys", "1,600", "--no-end-page", "--capture", (dir / "cap").string(), "/NS"};
    support::Child first = support::child_start(args);
    ASSERT_TRUE(support::child_wait_for_frame(first, dir / "cap", 20)) << read_file(first.err_path);
    kill(first.pid, SIGSTOP);
    const support::Outcome second = support::run(args);
    EXPECT_EQ(second.exit_code, 2);
    EXPECT_EQ(second.err, "lunagrove: cannot use the capture folder " + (dir / "cap").string() +
                              ": another run is recording into it\n");
    kill(first.pid, SIGCONT);
    kill(first.pid, SIGTERM);
    EXPECT_EQ(support::child_wait(first), 143);
    const std::string index = read_file(dir / "cap" / "index.txt");
    ASSERT_FALSE(index.empty());
    EXPECT_EQ(index.substr(0, 2), "0 ");
    fs::remove_all(dir);
    fs::remove(first.err_path);
}

struct LateFailure {
    const char* name;
    const char* becomes_folder;  // made mid-run, so that the rename onto it fails
    const char* message_part;
};

// A commit that fails after others have succeeded puts those back: every recording is
// either new and whole or exactly as before, and the message says so.
TEST(OutputsGuarded, CommitThatFailsHalfWayPutsEverythingBack) {
    const LateFailure cases[] = {
        {"the VGM's name", "v.vgm", "cannot write the VGM file @/v.vgm: Is a directory"},
        {"a file of the capture", "cap/sound.wav", "cannot write @/cap/sound.wav: Is a directory"},
    };
    for (const LateFailure& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = support::scratch("late");
        std::ofstream(dir / "t.txt") << "earlier trace\n";
        fs::create_directories(dir / "cap");
        std::ofstream(dir / "cap" / "notes.txt") << "mine";
        support::Child child = support::child_start(
            {"--headless", "--ticks", "0", "--keys", "1,600", "--no-end-page", "--trace", (dir / "t.txt").string(),
             "--trace-ports", "388", "--vgm", (dir / "v.vgm").string(), "--capture", (dir / "cap").string(), "/NS"});
        ASSERT_TRUE(support::child_wait_for_frame(child, dir / "cap", 20)) << read_file(child.err_path);
        fs::create_directories(dir / c.becomes_folder);
        kill(child.pid, SIGTERM);
        EXPECT_EQ(support::child_wait(child), 2);
        EXPECT_EQ(read_file(child.err_path), "lunagrove: " + support::scratch_expand(c.message_part, dir) +
                                                 "; every recording is as it was before the run\n");
        EXPECT_EQ(read_file(dir / "t.txt"), "earlier trace\n");
        fs::remove(dir / c.becomes_folder);
        EXPECT_FALSE(fs::exists(dir / "v.vgm"));
        std::vector<std::string> left;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) left.push_back(fs::relative(entry, dir));
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"cap", "cap/notes.txt", "t.txt"}));
        fs::remove_all(dir);
        fs::remove(child.err_path);
    }
}

// Starts lunagrove with its standard output on `out` (standard error to `err`).
pid_t start_with_stdout(const std::vector<std::string>& args, int out, const fs::path& err) {
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out, 1);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(e, 2);
        std::vector<std::string> argv = {LUNAGROVE_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> p;
        for (std::string& a : argv) p.push_back(a.data());
        p.push_back(nullptr);
        execv(p[0], p.data());
        _exit(127);
    }
    return pid;
}

// The exit code, or -1 when it had not ended within `seconds` (it is then killed).
int wait_at_most(pid_t pid, int seconds) {
    for (int i = 0; i < seconds * 50; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

struct Stalled {
    const char* name;
    std::vector<std::string> args;  // "@" the scratch folder; "@/fifo" is opened and never read
};

// A write that blocks because nobody reads (a full pipe as standard output, a FIFO whose
// reader never reads) gives way to a signal: the run ends with 128 + the signal.
TEST(OutputsGuarded, SignalEndsAWriteThatNobodyReads) {
    const std::vector<Stalled> cases = {
        {"end page to a full pipe", {"--headless", "--ticks", "0", "--keys", "1,2", "/NS"}},
        {"VGM copied to a FIFO at the end", {"--headless", "--music-only", "--limit", "20", "--vgm", "@/fifo"}},
        {"trace to a FIFO during the run",
         {"--headless", "--ticks", "0", "--keys", "1,600", "--no-end-page", "--trace", "@/fifo", "/NS"}},
    };
    for (const Stalled& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = support::scratch("stalled");
        mkfifo((dir / "fifo").c_str(), 0644);
        const int reader = open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
        fcntl(reader, F_SETPIPE_SZ, 4096);
        // Standard output: a pipe already full, never read.
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        fcntl(out[1], F_SETPIPE_SZ, 4096);
        fcntl(out[1], F_SETFL, O_NONBLOCK);
        const std::string fill(4096, 'x');
        while (write(out[1], fill.data(), fill.size()) > 0) {
        }
        fcntl(out[1], F_SETFL, 0);
        const pid_t pid = start_with_stdout(support::scratch_expand(c.args, dir), out[1], dir / "err");
        close(out[1]);
        EXPECT_TRUE(support::wait_until([&] { return support::process_polls(pid); })) << "never seen waiting to write";
        kill(pid, SIGTERM);
        EXPECT_EQ(wait_at_most(pid, 10), 143) << "-1: the write did not give way to the signal";
        EXPECT_EQ(read_file(dir / "err"), "");
        close(out[0]);
        close(reader);
        fs::remove_all(dir);
    }
}

// An end page that cannot be written is one line and exit code 2, not a success.
TEST(OutputsGuarded, EndPageThatCannotBeWrittenIsReported) {
    const fs::path dir = support::scratch("endpage");
    const std::string command = "sh -c 'ulimit -f 1; trap \"\" XFSZ; exec " + std::string(LUNAGROVE_BIN) +
                                " --headless --ticks 0 --keys 1,2 /NS > " + (dir / "page").string() + " 2> " +
                                (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(read_file(dir / "err"), "lunagrove: cannot write the end page to the standard output: File too large\n");
    fs::remove_all(dir);
}

}  // namespace
