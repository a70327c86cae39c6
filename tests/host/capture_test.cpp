/*
 * Takes host::Capture through its order of calls: open, then frames and sound, then close and
 * commit, or discard to give the run up. The results stand under their final names only after
 * commit, so the tests look at the folder before and after it. Each test has a folder of its own,
 * cleared before and after the test.
 */
#include "host/record/capture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/temp_path.h"

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A 4x2 picture with all eight pixels of colour 3; number, time and mode are what the index file
// shows.
emu::Frame small_frame(uint64_t number, emu::Nanos time, uint8_t mode) {
    emu::Frame f;
    f.number = number;
    f.time = time;
    f.mode = mode;
    f.width = 4;
    f.height = 2;
    f.pixels.assign(8, 3);
    return f;
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = support::temp_path("capture_" +
                                 std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Frames left by an interrupted run would count as an earlier capture, which open refuses
        // unless told to replace it.
        fs::remove_all(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(CaptureTest, WritesFramesIndexSoundAndDosOutput) {
    host::Capture capture;
    std::string error;
    ASSERT_TRUE(capture.open(dir.string(), 49716, false, &error)) << error;
    capture.frame(small_frame(0, 14268000, 0x03));
    // The odd 999 ns show that the index cuts times to whole microseconds and does not round:
    // 28536999 becomes 28536.
    capture.frame(small_frame(1, 28536999, 0x13));
    const int16_t samples[] = {1, 2, 3};
    capture.sound(samples, 3);
    ASSERT_TRUE(capture.close("Press any key$", &error)) << error;
    EXPECT_FALSE(fs::exists(dir / "index.txt")) << "in place only at commit";
    ASSERT_TRUE(capture.commit(&error)) << error;
    EXPECT_TRUE(fs::exists(dir / "frame-000000.png"));
    EXPECT_TRUE(fs::exists(dir / "frame-000001.png"));
    // A line holds the frame's number, its time in microseconds, the mode as two hex digits and
    // the file name.
    EXPECT_EQ(read_text(dir / "index.txt"), "0 14268 03 frame-000000.png\n1 28536 13 frame-000001.png\n");
    EXPECT_EQ(fs::file_size(dir / "sound.wav"), 44u + 6u);
    EXPECT_EQ(read_text(dir / "dos-output.bin"), "Press any key$");
}

// A folder with an earlier capture: refused, or with --force replaced whole at the
// end; other files stay, and a refused or failed run changes nothing.
TEST_F(CaptureTest, EarlierCaptureIsRefusedOrReplacedWhole) {
    // `replace` is passed to open and `opens` is the answer expected of it; `commit` chooses
    // between finishing the run and discarding it. `old_frame_left` tells whether the earlier
    // frame must survive.
    struct Case {
        const char* name;
        bool replace;
        bool commit;
        bool opens;
        bool old_frame_left;
    };
    const Case cases[] = {
        {"refused without --force", false, false, false, true},
        {"replaced with --force", true, true, true, false},
        {"kept when the run fails", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "frame-000999.png") << "old";
        // Not part of any capture, so it must survive all three cases, even the one that replaces
        // the old frames.
        std::ofstream(dir / "notes.txt") << "mine";
        host::Capture capture;
        std::string error;
        ASSERT_EQ(capture.open(dir.string(), 49716, c.replace, &error), c.opens) << error;
        if (!c.opens) {
            EXPECT_NE(error.find("--force"), std::string::npos) << error;
        }
        if (c.opens) capture.frame(small_frame(0, 0, 0x13));
        if (c.commit) {
            ASSERT_TRUE(capture.close("", &error)) << error;
            ASSERT_TRUE(capture.commit(&error)) << error;
            capture.settle();
        } else {
            // Reached after a refused open too, where discard must leave the earlier capture
            // alone.
            capture.discard();
        }
        EXPECT_EQ(fs::exists(dir / "frame-000999.png"), c.old_frame_left);
        EXPECT_EQ(fs::exists(dir / "frame-000000.png"), c.commit);
        EXPECT_EQ(read_text(dir / "notes.txt"), "mine");
        size_t entries = 0;
        // The comparison adds 1 for a name that begins with a dot and 0 otherwise.
        for (const auto& entry : fs::directory_iterator(dir)) entries += entry.path().filename().string()[0] == '.';
        EXPECT_EQ(entries, 0u) << "no hidden staging folder is left";
    }
}

TEST_F(CaptureTest, DiscardLeavesNothingBehind) {
    host::Capture capture;
    std::string error;
    // SetUp removed `dir`, so open has to cope with several missing folder levels.
    ASSERT_TRUE(capture.open((dir / "a" / "b").string(), 49716, false, &error)) << error;
    capture.discard();
    EXPECT_FALSE(fs::exists(dir / "a" / "b"));
}

TEST_F(CaptureTest, RefusesAFolderThatCannotBeMade) {
    fs::create_directories(dir);
    std::ofstream(dir / "file") << "x";
    host::Capture capture;
    std::string error;
    // A regular file stands in the way, first as the folder itself and then as its parent. Both
    // opens must fail and leave the file as it was.
    EXPECT_FALSE(capture.open((dir / "file").string(), 49716, false, &error));
    EXPECT_NE(error.find("capture folder"), std::string::npos) << error;
    EXPECT_FALSE(capture.open((dir / "file" / "sub").string(), 49716, false, &error));
    EXPECT_TRUE(fs::is_regular_file(dir / "file"));
}

}  // namespace
