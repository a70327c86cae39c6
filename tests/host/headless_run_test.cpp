// Whole headless runs of the show: the captures, the trace, the end page.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "assets/assets.h"
#include "host/term/cp437.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

struct IndexLine {
    uint64_t number;
    uint64_t time_us;
    unsigned mode;
    std::string file;
};

std::vector<IndexLine> read_index(const fs::path& path) {
    std::vector<IndexLine> lines;
    std::istringstream in(support::read_file(path));
    IndexLine l;
    while (in >> l.number >> l.time_us >> std::hex >> l.mode >> std::dec >> l.file) lines.push_back(l);
    return lines;
}

// The EndPage's row as the terminal shows it without colour: trailing blanks dropped.
std::string end_page_row(int row) {
    int length = 80;
    auto blank = [&](int column) {
        uint8_t ch = EndPage[(row * 80 + column) * 2];
        uint8_t attribute = EndPage[(row * 80 + column) * 2 + 1];
        return (ch == ' ' || ch == 0 || ch == 0xFF) && (attribute & 0x70) == 0;
    };
    while (length > 0 && blank(length - 1)) --length;
    std::string text;
    for (int column = 0; column < length; ++column) text += host::cp437_to_utf8(EndPage[(row * 80 + column) * 2]);
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

support::Outcome run_show(const fs::path& dir, bool trace) {
    std::vector<std::string> args = {
        "--headless", "--ticks", "0", "--keys", "1,3", "--capture", (dir / "capture").string()};
    if (trace) args.insert(args.end(), {"--trace", (dir / "trace.txt").string()});
    fs::create_directories(dir);
    return support::run(args);
}

// The tune's position on a terminal as it plays; nothing of it when stderr is a file.
TEST(MusicOnly, StatusLineOnATerminalOnly) {
    support::Outcome tty = support::run_on_terminal({"--headless", "--music-only", "--limit", "3"}, true);
    EXPECT_EQ(tty.exit_code, 0);
    EXPECT_NE(tty.out.find("lunagrove: order 1 of "), std::string::npos) << tty.out;
    EXPECT_NE(tty.out.find(", 0:02; rendering 2 of 3 virtual seconds"), std::string::npos) << tty.out;
    // Lines move on: a later second shows a later line than the first.
    EXPECT_EQ(tty.out.find(", line 0, 0:02"), std::string::npos) << tty.out;
    support::Outcome file = support::run({"--headless", "--music-only", "--limit", "3"});
    EXPECT_EQ(file.err, "");
}

TEST(HeadlessShow, TwoRunsGiveByteIdenticalCapturesAndTraces) {
    fs::path root = support::scratch("headless_twice");
    support::Outcome first = run_show(root / "a", true);
    support::Outcome second = run_show(root / "b", true);
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(second.exit_code, 0) << second.err;
    auto a = support::read_tree(root / "a");
    auto b = support::read_tree(root / "b");
    ASSERT_GT(a.size(), 4u);
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        ASSERT_TRUE(b.count(name)) << name;
        EXPECT_TRUE(bytes == b[name]) << name << " differs";
    }
    EXPECT_FALSE(a["trace.txt"].empty());
    EXPECT_EQ(first.out, second.out);
    fs::remove_all(root);
}

// --at: the start key at 0.5 s, and the capture from 2 s after it holds the same frames
// and the same sound as a capture of the whole run from that moment on.
TEST(HeadlessAt, CaptureBeginsThatLongAfterTheStartKey) {
    fs::path root = support::scratch("headless_at");
    fs::create_directories(root);
    const std::string whole = (root / "whole").string(), part = (root / "part").string();
    support::Outcome a = support::run({"--headless", "--ticks", "7", "--keys", "0.5,4", "--capture", whole});
    support::Outcome b = support::run({"--headless", "--ticks", "7", "--at", "2", "--keys", "4", "--capture", part});
    ASSERT_EQ(a.exit_code, 0) << a.err;
    ASSERT_EQ(b.exit_code, 0) << b.err;
    std::vector<IndexLine> all = read_index(root / "whole" / "index.txt");
    std::vector<IndexLine> from = read_index(root / "part" / "index.txt");
    ASSERT_FALSE(from.empty());
    EXPECT_GE(from.front().time_us, 2500000u);
    size_t skip = 0;
    while (skip < all.size() && all[skip].time_us < 2500000u) ++skip;
    ASSERT_EQ(all.size() - skip, from.size());
    EXPECT_LT(all[skip - 1].time_us, 2500000u);
    for (size_t i = 0; i < from.size(); ++i) {
        EXPECT_EQ(all[skip + i].number, from[i].number);
        EXPECT_EQ(support::read_file(root / "whole" / all[skip + i].file),
                  support::read_file(root / "part" / from[i].file))
            << from[i].file;
    }
    // The sound from the first sample at or after 2.5 s; 44 bytes of WAV header each.
    std::string whole_wav = support::read_file(root / "whole" / "sound.wav");
    std::string part_wav = support::read_file(root / "part" / "sound.wav");
    const size_t first = 2500000ull * 49716 / 1000000;
    ASSERT_EQ(whole_wav.size() - 44 - 2 * first, part_wav.size() - 44);
    EXPECT_TRUE(whole_wav.compare(44 + 2 * first, std::string::npos, part_wav, 44, std::string::npos) == 0);
    fs::remove_all(root);
}

TEST(HeadlessShow, CaptureHoldsTheTextScreensTheShowAndTheEndPage) {
    fs::path root = support::scratch("headless_once");
    support::Outcome o = run_show(root, false);
    ASSERT_EQ(o.exit_code, 0) << o.err;
    fs::path capture = root / "capture";

    // Text frames until the key at 1 s, the show in mode 13h, the text screen at the end.
    auto index = read_index(capture / "index.txt");
    ASSERT_FALSE(index.empty());
    EXPECT_EQ(index.front().mode, 0x03u);
    EXPECT_EQ(index.back().mode, 0x03u);
    bool graphics = false;
    for (size_t i = 0; i < index.size(); ++i) {
        graphics = graphics || index[i].mode == 0x13;
        EXPECT_TRUE(fs::exists(capture / index[i].file)) << index[i].file;
        if (i > 0) {
            EXPECT_GT(index[i].time_us, index[i - 1].time_us);
        }
        if (index[i].time_us < 1000000) {
            EXPECT_EQ(index[i].mode, 0x03u) << index[i].file;
        }
    }
    EXPECT_TRUE(graphics);

    std::string printed = support::read_file(capture / "dos-output.bin");
    EXPECT_NE(printed.find("Press any key to continue..."), std::string::npos);
    EXPECT_NE(printed.find("VGA card detected"), std::string::npos);

    // Standard output is a file here: the end page as plain text, row by row.
    std::vector<std::string> lines = lines_of(o.out);
    ASSERT_GE(lines.size(), 24u) << o.out;
    EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
    for (int row = 0; row < 24; ++row) EXPECT_EQ(lines[row], end_page_row(row)) << "row " << row;
    fs::remove_all(root);
}

TEST(HeadlessLimit, StopsARunWithoutKeysAndSaysWhy) {
    fs::path dir = support::scratch("headless_limit");
    support::Outcome o = support::run({"--headless", "--ticks", "0", "--limit", "1.5", "--capture", dir.string()});
    EXPECT_EQ(o.exit_code, 3);
    EXPECT_NE(o.err.find("--keys"), std::string::npos) << o.err;
    auto index = read_index(dir / "index.txt");
    ASSERT_FALSE(index.empty());
    EXPECT_LT(index.back().time_us, 1600000u);
    EXPECT_GE(index.back().time_us, 1400000u);
    for (const IndexLine& l : index) EXPECT_EQ(l.mode, 0x03u);  // still at the key prompt
    EXPECT_GT(fs::file_size(dir / "sound.wav"), 44u);
    fs::remove_all(dir);
}

}  // namespace
