// The music log and the video file of headless runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "program_runner.h"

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
        if (command == 0x5A) ++writes, at += 3;
        else if (command == 0x61) at += 3;
        else if (command >= 0x70 && command <= 0x7F) at += 1;
        else return writes;  // not a command this log uses
    }
    return writes;
}

TEST(MusicLog, HasOneWriteForEveryDataPortWrite) {
    fs::path dir = runner::scratch("music_log");
    runner::Outcome o = runner::run({"--headless", "--music-only", "--ticks", "0", "--limit", "3", "--vgm",
                                     (dir / "tune.vgm").string(), "--trace", (dir / "opl.txt").string(),
                                     "--trace-ports", "389"});
    ASSERT_EQ(o.exit_code, 0) << o.err;
    std::string vgm = runner::read_file(dir / "tune.vgm");
    ASSERT_GT(vgm.size(), 0x80u);
    EXPECT_EQ(vgm.substr(0, 4), "Vgm ");
    EXPECT_EQ(le32(vgm, 0x50), 3579545u);
    EXPECT_EQ(le32(vgm, 0x04), vgm.size() - 4);
    size_t data_writes = 0;
    std::istringstream trace(runner::read_file(dir / "opl.txt"));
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
    std::string command = "ffprobe -v error -select_streams " + std::string(stream) + " -show_entries stream=" +
                          entries + " -of default=noprint_wrappers=1 '" + file.string() + "' 2>&1";
    std::string out;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

TEST(VideoFile, FortySecondsOpenInFfprobeWithRateSizeAndSound) {
    if (std::system("command -v ffprobe >/dev/null 2>&1") != 0) GTEST_SKIP() << "ffprobe (package ffmpeg) missing";
    fs::path dir = runner::scratch("video");
    fs::path file = dir / "show.mp4";
    runner::Outcome o =
        runner::run({"--headless", "--ticks", "0", "--keys", "1", "--limit", "40", "--video", file.string()});
    EXPECT_EQ(o.exit_code, 3) << o.err;  // still running at the limit, as asked
    ASSERT_TRUE(fs::exists(file)) << o.err;
    std::string video = probe(file, "v:0", "codec_type,width,height,r_frame_rate");
    EXPECT_NE(video.find("codec_type=video"), std::string::npos) << video;
    EXPECT_NE(video.find("width=640"), std::string::npos) << video;
    EXPECT_NE(video.find("height=480"), std::string::npos) << video;
    EXPECT_NE(video.find("r_frame_rate=125875/1796"), std::string::npos) << video;
    std::string audio = probe(file, "a:0", "codec_type,sample_rate");
    EXPECT_NE(audio.find("codec_type=audio"), std::string::npos) << audio;
    std::string format = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'";
    if (std::FILE* p = popen(format.c_str(), "r")) {
        double seconds = 0;
        EXPECT_EQ(std::fscanf(p, "%lf", &seconds), 1);
        pclose(p);
        EXPECT_NEAR(seconds, 40.0, 1.0);
    }
    // No temporary files stay beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    fs::remove_all(dir);
}

}  // namespace
