// What the native program leaves when a run fails, is refused or is ended before it
// starts: never a path it did not make, never a device or FIFO removed, never a
// recording of a failed run; every failed write one line with the file and the reason.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/process_state.h"

namespace {

namespace fs = std::filesystem;
using support::read_file;

std::set<std::string> names_in(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

// The scratch folder before a run: an earlier recording of each kind, a FIFO, and
// (as root) a device node of our own that stands for /dev/null.
void furnish(const fs::path& dir) {
    std::ofstream(dir / "old.txt") << "earlier trace\n";
    std::ofstream(dir / "old.vgm") << "earlier log";
    fs::create_directories(dir / "cap");
    std::ofstream(dir / "cap" / "index.txt") << "0 0 03 frame-000000.png\n";
    std::ofstream(dir / "cap" / "frame-000000.png") << "earlier frame";
    std::ofstream(dir / "cap" / "notes.txt") << "mine";
    mkfifo((dir / "fifo").c_str(), 0644);
    if (geteuid() == 0) mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3));
}

struct FailedRun {
    const char* name;
    std::vector<std::string> args;
    const char* message_part;  // the one line names this (the file and the reason)
};

// Each run fails after it has opened other recordings; the folder must be as it was.
TEST(RecordingsKept, FailedRunLeavesEveryPathAsItWas) {
    const std::vector<FailedRun> cases = {
        {"trace to a full device",
         {"--trace", "/dev/full", "--vgm", "@/old.vgm", "--capture", "@/new"},
         "cannot write the trace file /dev/full: No space left on device"},
        {"VGM to a full device",
         {"--trace", "@/old.txt", "--vgm", "/dev/full", "--capture", "@/new"},
         "cannot write the VGM file /dev/full: No space left on device"},
        {"capture folder holds a capture",
         {"--trace", "@/old.txt", "--vgm", "@/old.vgm", "--capture", "@/cap"},
         "give --force"},
        {"device node and new files, then a full device",
         {"--trace", "@/null", "--vgm", "@/new.vgm", "--capture", "@/cap/sub", "--video", "/dev/full/x.mp4"},
         "the video file /dev/full/x.mp4"},
        {"capture below a file", {"--trace", "@/new.txt", "--capture", "@/old.txt/cap"}, "capture folder"},
    };
    for (const FailedRun& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = support::scratch("kept");
        furnish(dir);
        const auto before = names_in(dir);
        std::vector<std::string> args = {"--headless", "--ticks", "0", "--keys", "1,2", "--no-end-page"};
        for (const std::string& a : support::scratch_expand(c.args, dir)) args.push_back(a);
        support::Child child = support::child_start(args);
        EXPECT_EQ(support::child_wait(child), 2);
        const std::string err = read_file(child.err_path);
        EXPECT_NE(err.find(c.message_part), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
        EXPECT_EQ(names_in(dir), before);
        EXPECT_EQ(read_file(dir / "old.txt"), "earlier trace\n");
        EXPECT_EQ(read_file(dir / "old.vgm"), "earlier log");
        EXPECT_EQ(read_file(dir / "cap" / "frame-000000.png"), "earlier frame");
        if (geteuid() == 0) {
            struct stat st {};
            EXPECT_TRUE(stat((dir / "null").c_str(), &st) == 0 && S_ISCHR(st.st_mode)) << "the device node is gone";
        }
        fs::remove_all(dir);
        fs::remove(child.err_path);
    }
}

// A run that succeeds replaces the files it names, and with --force the capture whole.
TEST(RecordingsKept, SuccessfulRunReplacesWholeRecordings) {
    const fs::path dir = support::scratch("replace");
    furnish(dir);
    support::Child child = support::child_start(
        {"--headless", "--music-only", "--limit", "0.5", "--trace", (dir / "old.txt").string(), "--trace-ports", "388",
         "--vgm", (dir / "old.vgm").string(), "--capture", (dir / "cap").string(), "--force"});
    EXPECT_EQ(support::child_wait(child), 0) << read_file(child.err_path);
    EXPECT_EQ(read_file(dir / "old.vgm").substr(0, 4), "Vgm ");
    EXPECT_NE(read_file(dir / "old.txt").find(" 0388 out "), std::string::npos);
    EXPECT_EQ(read_file(dir / "cap" / "notes.txt"), "mine");
    EXPECT_NE(read_file(dir / "cap" / "frame-000000.png"), "earlier frame");
    EXPECT_NE(read_file(dir / "cap" / "index.txt"), "0 0 03 frame-000000.png\n");
    for (const std::string& name : names_in(dir)) EXPECT_EQ(name.find(".lunagrove"), std::string::npos) << name;
    fs::remove_all(dir);
    fs::remove(child.err_path);
}

struct EarlySignal {
    const char* name;
    std::vector<std::string> args;  // waits on the FIFO "@/fifo" for ever without a signal
    int signal_number;
};

// A signal while the program waits for a FIFO's other end, before the run: it ends at
// once with 128 + the signal, silently, and leaves the folder as it was.
TEST(RecordingsKept, SignalBeforeTheRunEndsTheWait) {
    const std::vector<EarlySignal> cases = {
        {"module from a FIFO without writer", {"--music-only", "--module", "@/fifo"}, SIGTERM},
        {"VGM to a FIFO without reader", {"--music-only", "--trace", "@/new.txt", "--vgm", "@/fifo"}, SIGINT},
        {"trace to a FIFO without reader", {"--trace", "@/fifo", "--capture", "@/new"}, SIGHUP},
    };
    for (const EarlySignal& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = support::scratch("early");
        furnish(dir);
        const auto before = names_in(dir);
        std::vector<std::string> args = {"--headless", "--limit", "1"};
        for (const std::string& a : support::scratch_expand(c.args, dir)) args.push_back(a);
        support::Child child = support::child_start(args);
        EXPECT_TRUE(support::wait_until([&] { return support::process_polls(child.pid); }))
            << "never seen waiting for the FIFO";
        kill(child.pid, c.signal_number);
        EXPECT_EQ(support::child_wait(child), 128 + c.signal_number);
        EXPECT_EQ(read_file(child.err_path), "");
        EXPECT_EQ(names_in(dir), before);
        fs::remove_all(dir);
        fs::remove(child.err_path);
    }
}

// The reader of a piped trace goes away mid-show (as `| head` does): the run ends as
// SIGPIPE would, and the other recordings are whole.
TEST(RecordingsKept, TraceReaderGoneEndsTheRunAsSigpipe) {
    const fs::path dir = support::scratch("pipe");
    mkfifo((dir / "fifo").c_str(), 0644);
    support::Child child = support::child_start({"--headless", "--ticks", "0", "--keys", "1,600", "--trace",
                                                 (dir / "fifo").string(), "--vgm", (dir / "t.vgm").string(),
                                                 "--capture", (dir / "cap").string(), "--no-end-page", "/NS"});
    {
        std::ifstream reader(dir / "fifo", std::ios::binary);
        std::string head(1 << 16, '\0');
        reader.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(reader.gcount(), static_cast<std::streamsize>(head.size()));
    }
    EXPECT_EQ(support::child_wait(child), 128 + SIGPIPE);
    EXPECT_EQ(read_file(child.err_path), "");
    const std::string vgm = read_file(dir / "t.vgm");
    EXPECT_EQ(vgm.substr(0, 4), "Vgm ");
    EXPECT_TRUE(fs::exists(dir / "cap" / "dos-output.bin"));
    EXPECT_TRUE(fs::exists(dir / "fifo"));
    fs::remove_all(dir);
    fs::remove(child.err_path);
}

}  // namespace
