// The music log and the video file of headless runs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/command_output.h"
#include "tests/support/process.h"

namespace {

namespace fs = std::filesystem;

uint32_t le32(const std::string& b, size_t at) {
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
}

// Walks the VGM commands after the header and counts the YM3812 writes.
size_t vgm_writes(const std::string& vgm, bool* well_formed) {
    size_t at = 0x34 + le32(vgm, 0x34);
    size_t writes = 0;
    *well_formed = false;
    while (at < vgm.size()) {
        unsigned char command = static_cast<unsigned char>(vgm[at]);
        if (command == 0x66) {
            *well_formed = at + 1 == vgm.size();
            break;
        }
        if (command == 0x5A)
            ++writes, at += 3;
        else if (command == 0x61)
            at += 3;
        else if (command >= 0x70 && command <= 0x7F)
            at += 1;
        else
            return writes;  // not a command this log uses
    }
    return writes;
}

TEST(MusicLog, HasOneWriteForEveryDataPortWrite) {
    fs::path dir = support::scratch("music_log");
    support::Outcome o =
        support::run({"--headless", "--music-only", "--ticks", "0", "--limit", "3", "--vgm",
                      (dir / "tune.vgm").string(), "--trace", (dir / "opl.txt").string(), "--trace-ports", "389"});
    ASSERT_EQ(o.exit_code, 0) << o.err;
    std::string vgm = support::read_file(dir / "tune.vgm");
    ASSERT_GT(vgm.size(), 0x80u);
    EXPECT_EQ(vgm.substr(0, 4), "Vgm ");
    EXPECT_EQ(le32(vgm, 0x50), 3579545u);
    EXPECT_EQ(le32(vgm, 0x04), vgm.size() - 4);
    size_t data_writes = 0;
    std::istringstream trace(support::read_file(dir / "opl.txt"));
    for (std::string line; std::getline(trace, line);)
        if (line.find(" 0389 out ") != std::string::npos) ++data_writes;
    bool well_formed = false;
    EXPECT_EQ(vgm_writes(vgm, &well_formed), data_writes);
    EXPECT_TRUE(well_formed);
    EXPECT_GT(data_writes, 200u);  // the reset, the instruments, three seconds of notes
    // 3 s of VGM time, to the sample.
    EXPECT_EQ(le32(vgm, 0x18), 3u * 44100u);
    fs::remove_all(dir);
}

std::string probe(const fs::path& file, const char* stream, const char* entries) {
    std::string command = "ffprobe -v error -select_streams " + std::string(stream) +
                          " -show_entries stream=" + entries + " -of default=noprint_wrappers=1 '" + file.string() +
                          "' 2>&1";
    return support::command_output(command);
}

double duration_of(const fs::path& file) {
    std::string format = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'";
    return std::strtod(support::command_output(format).c_str(), nullptr);
}

// The picture at `seconds` into the video, shrunk to 160x120 RGB bytes.
std::string still_at(const fs::path& file, double seconds) {
    std::string command = "ffmpeg -v error -nostdin -ss " + std::to_string(seconds) + " -i '" + file.string() +
                          "' -frames:v 1 -vf scale=160:120 -f rawvideo -pix_fmt rgb24 pipe:1";
    return support::command_output(command);
}

TEST(VideoFile, FortySecondsOpenInFfprobeWithRateSizeAndSound) {
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffprobe (package ffmpeg) missing";
    fs::path dir = support::scratch("video");
    fs::path file = dir / "show.mp4";
    support::Outcome o =
        support::run({"--headless", "--ticks", "0", "--keys", "1", "--limit", "40", "--video", file.string(),
                      "--video-size", "640x480", "--video-quality", "low", "--video-hold", "2"});
    EXPECT_EQ(o.exit_code, 3) << o.err;  // still running at the limit, as asked
    ASSERT_TRUE(fs::exists(file)) << o.err;
    std::string video = probe(file, "v:0", "codec_type,width,height,r_frame_rate");
    EXPECT_NE(video.find("codec_type=video"), std::string::npos) << video;
    EXPECT_NE(video.find("width=640"), std::string::npos) << video;
    EXPECT_NE(video.find("height=480"), std::string::npos) << video;
    EXPECT_NE(video.find("r_frame_rate=125875/1796"), std::string::npos) << video;
    std::string audio = probe(file, "a:0", "codec_type,sample_rate");
    EXPECT_NE(audio.find("codec_type=audio"), std::string::npos) << audio;
    EXPECT_NEAR(duration_of(file), 42.0, 1.0);  // with the last screen held 2 s
    // No temporary files stay beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

TEST(VideoFile, EndPageHeldFiveSecondsAt1280x960) {
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffprobe (package ffmpeg) missing";
    fs::path dir = support::scratch("video_end");
    fs::path file = dir / "show.mp4";
    support::Outcome o = support::run(
        {"--headless", "--ticks", "0", "--keys", "1,4", "--capture", (dir / "c").string(), "--video", file.string()});
    ASSERT_EQ(o.exit_code, 0) << o.err;
    std::string video = probe(file, "v:0", "width,height");
    EXPECT_NE(video.find("width=1280"), std::string::npos) << video;
    EXPECT_NE(video.find("height=960"), std::string::npos) << video;
    // The last captured frame's time, plus its refresh, plus the 5 s hold.
    std::ifstream index(dir / "c" / "index.txt");
    double last_us = 0;
    for (std::string line; std::getline(index, line);) last_us = std::stod(line.substr(line.find(' ') + 1));
    double end = last_us / 1e6 + 1 / 70.086;
    double seconds = duration_of(file);
    EXPECT_NEAR(seconds, end + 5.0, 0.1);
    // The end page stays: the same picture early and late in the hold, with text on it.
    std::string early = still_at(file, end + 0.3), late = still_at(file, seconds - 0.1);
    ASSERT_EQ(early.size(), 160u * 120u * 3u);
    ASSERT_EQ(late.size(), early.size());
    size_t differ = 0, lit = 0;
    for (size_t i = 0; i < early.size(); ++i) {
        differ += std::abs(early[i] - late[i]) > 24;
        lit += static_cast<uint8_t>(late[i]) > 96;
    }
    EXPECT_LT(differ, early.size() / 100);
    EXPECT_GT(lit, early.size() / 20);
    fs::remove_all(dir);
}

// File names that ffmpeg itself would read as an option or a protocol ("pipe:" is its
// standard output) are only ever files, named as given, beside nothing else.
TEST(VideoFile, AnyNameIsAFileOfThatName) {
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffprobe (package ffmpeg) missing";
    const std::vector<std::string> names = {"-x.mp4", "pipe:x.mp4", "file:f.mkv", "a b:c.mov", "sub dir/-y.mp4"};
    for (const std::string& name : names) {
        fs::path dir = support::scratch("video_name");
        fs::create_directory(dir / "sub dir");
        fs::path previous = fs::current_path();
        fs::current_path(dir);  // the name as typed, relative to where the program runs
        support::Outcome o = support::run({"--headless", "--ticks", "0", "--limit", "1", "--video", name,
                                           "--video-size", "160x120", "--video-quality", "low", "--video-hold", "0"});
        fs::current_path(previous);
        EXPECT_EQ(o.exit_code, 3) << name << ": " << o.err;
        EXPECT_EQ(o.out, "") << name;  // no video bytes on standard output
        EXPECT_NE(probe(dir / name, "v:0", "width").find("width=160"), std::string::npos) << name;
        size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) files += entry.is_regular_file();
        EXPECT_EQ(files, 1u) << name << ": temporary files left or the video written elsewhere";
        fs::remove_all(dir);
    }
}

}  // namespace
