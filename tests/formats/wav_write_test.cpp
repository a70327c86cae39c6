/*
 * Records samples through WavWriter into a temporary file, closes it, then reads the file back as
 * raw bytes and checks the header at its fixed offsets. The bytes are read only after close() has
 * succeeded, when the two size fields must match what was written.
 */
#include "formats/wav_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_path.h"

namespace {

namespace fs = std::filesystem;

// Least significant byte first. The top byte is widened to unsigned before its shift because 80h
// or more shifted by 24 does not fit an int. The caller makes sure that four bytes exist at `at`.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t le16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

std::vector<uint8_t> read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(WavWriter, WritesMonoSixteenBitPcmWithSizesFilledIn) {
    fs::path path = support::temp_path("wav_test.wav");
    formats::WavWriter wav;
    ASSERT_TRUE(wav.open(path.string(), 49716));
    const int16_t first[] = {0, 1, -1};
    const int16_t second[] = {32767, -32768};
    wav.write(first, 3);
    wav.write(second, 2);
    ASSERT_TRUE(wav.close());
    std::vector<uint8_t> b = read_all(path);
    // Five samples of two bytes follow the 44-byte header. A wrong size ends the test here, before
    // the fixed offsets below are read.
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 54 - 8 = 46.
    EXPECT_EQ(le32(b, 4), 36u + 10u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1u);  // PCM
    EXPECT_EQ(le16(b, 22), 1u);  // mono
    EXPECT_EQ(le32(b, 24), 49716u);
    EXPECT_EQ(le32(b, 28), 49716u * 2);
    EXPECT_EQ(le16(b, 32), 2u);
    EXPECT_EQ(le16(b, 34), 16u);
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 10u);
    const std::vector<uint8_t> data(b.begin() + 44, b.end());
    // Both blocks in order, low byte first: -1 is FF FF, 32767 is FF 7F and -32768 is 00 80.
    EXPECT_EQ(data, (std::vector<uint8_t>{0x00, 0x00, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x80}));
    fs::remove(path);
}

TEST(WavWriter, EmptyRecordingIsAValidFile) {
    fs::path path = support::temp_path("wav_empty.wav");
    formats::WavWriter wav;
    ASSERT_TRUE(wav.open(path.string(), 8000));
    ASSERT_TRUE(wav.close());
    std::vector<uint8_t> b = read_all(path);
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(le32(b, 4), 36u);
    EXPECT_EQ(le32(b, 40), 0u);
    fs::remove(path);
}

TEST(WavWriter, ReportsAFileThatCannotBeWritten) {
    formats::WavWriter wav;
    EXPECT_FALSE(wav.open("/nonexistent-folder/sound.wav", 49716));
}

}  // namespace
