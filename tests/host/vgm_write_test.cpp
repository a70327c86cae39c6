#include "host/record/vgm_write.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The file a log leaves after `writes` and finish(end), read back.
std::vector<uint8_t> logged(const std::function<void(host::VgmLog&)>& writes, uint64_t end, uint64_t* count = nullptr) {
    std::FILE* file = std::tmpfile();
    host::VgmLog log(file);
    writes(log);
    EXPECT_TRUE(log.finish(end));
    if (count) *count = log.writes();
    std::vector<uint8_t> bytes;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(file);
    return bytes;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24;
}

TEST(VgmSampleAt, CountsFortyFourPointOneKilohertzSamples) {
    EXPECT_EQ(host::vgm_sample_at(0), 0u);
    EXPECT_EQ(host::vgm_sample_at(22675), 0u);  // just under one sample
    EXPECT_EQ(host::vgm_sample_at(22676), 1u);
    EXPECT_EQ(host::vgm_sample_at(1000000000), 44100u);
    EXPECT_EQ(host::vgm_sample_at(86400ull * 1000000000), 86400ull * 44100);
}

TEST(VgmLog, HeaderAndCommandsOfAShortSequence) {
    uint64_t writes = 0;
    std::vector<uint8_t> b = logged(
        [](host::VgmLog& log) {
            log.write(0, 0x01, 0x20);  // at once: no wait before it
            log.write(0, 0xBD, 0x00);
            log.write(226758, 0x20, 0x01);      // 10 samples later: one short wait (70h-7Fh)
            log.write(1000000000, 0xB0, 0x31);  // 44090 samples later: one long wait
        },
        2000000000, &writes);
    EXPECT_EQ(writes, 4u);

    ASSERT_GE(b.size(), 0x80u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "Vgm ");
    EXPECT_EQ(le32(b, 0x04), b.size() - 4);
    EXPECT_EQ(le32(b, 0x08), 0x151u);
    EXPECT_EQ(le32(b, 0x18), 88200u);  // total samples up to the end time
    EXPECT_EQ(le32(b, 0x1C), 0u);      // no loop
    EXPECT_EQ(le32(b, 0x34), 0x80u - 0x34);
    EXPECT_EQ(le32(b, 0x50), 3579545u);  // YM3812 clock
    for (size_t at : {0x0C, 0x10, 0x2C, 0x30, 0x38, 0x40, 0x44, 0x48, 0x4C}) EXPECT_EQ(le32(b, at), 0u) << at;

    const std::vector<uint8_t> commands(b.begin() + 0x80, b.end());
    const std::vector<uint8_t> expected = {
        0x5A, 0x01, 0x20,  //
        0x5A, 0xBD, 0x00,  //
        0x79,              // wait 10
        0x5A, 0x20, 0x01,  //
        0x61, 0x3A, 0xAC,  // wait 44090 = AC3Ah
        0x5A, 0xB0, 0x31,  //
        0x61, 0x44, 0xAC,  // wait 44100 up to the end
        0x66,
    };
    EXPECT_EQ(commands, expected);
}

TEST(VgmLog, SplitsWaitsLongerThanOneCommand) {
    // 88200 samples: 65535 + 22665
    std::vector<uint8_t> b = logged([](host::VgmLog& log) { log.write(2000000000, 0x08, 0x00); }, 2000000000);
    const std::vector<uint8_t> commands(b.begin() + 0x80, b.end());
    EXPECT_EQ(commands, (std::vector<uint8_t>{0x61, 0xFF, 0xFF, 0x61, 0x89, 0x58, 0x5A, 0x08, 0x00, 0x66}));
}

TEST(VgmLog, EmptyLogIsHeaderAndEnd) {
    std::vector<uint8_t> b = logged([](host::VgmLog&) {}, 0);
    ASSERT_EQ(b.size(), 0x81u);
    EXPECT_EQ(b.back(), 0x66);
    EXPECT_EQ(le32(b, 0x18), 0u);
}

// /dev/full takes the bytes into stdio's buffer and refuses them at the flush.
TEST(VgmLog, ReportsTheFailedWrite) {
    std::FILE* file = std::fopen("/dev/full", "wb");
    ASSERT_NE(file, nullptr);
    std::setvbuf(file, nullptr, _IONBF, 0);
    host::VgmLog log(file);
    EXPECT_FALSE(log.write(0, 0x01, 0x20));
    EXPECT_FALSE(log.finish(1000));
    std::fclose(file);
}

}  // namespace
