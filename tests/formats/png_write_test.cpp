#include "formats/png_indexed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/support/temp_path.h"

namespace {

namespace fs = std::filesystem;

TEST(PngWriteIndexed, ReadsBackAsEightBitPaletteImage) {
    std::array<uint8_t, 768> palette{};
    for (int i = 0; i < 256; ++i) {
        palette[i * 3] = static_cast<uint8_t>(i);
        palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        palette[i * 3 + 2] = static_cast<uint8_t>(i * 7);
    }
    // 3x2 with the extremes of the index range, so no packing to fewer bits can hide.
    const std::vector<uint8_t> pixels = {0, 255, 1, 128, 4, 5};
    fs::path path = support::temp_path("png_test.png");
    ASSERT_TRUE(formats::png_write_indexed(path.string(), 3, 2, pixels, palette));
    // The reader takes only 8-bit indexed images.
    const formats::IndexedImage d = formats::png_read_indexed(path.string());
    EXPECT_EQ(d.width, 3);
    EXPECT_EQ(d.height, 2);
    ASSERT_EQ(d.palette.size(), 256u);
    for (int i : {0, 1, 128, 255})
        EXPECT_EQ(d.palette[i], (std::array<uint8_t, 3>{palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]})) << i;
    EXPECT_EQ(d.pixels, pixels);
    fs::remove(path);
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Every level gives the same bytes from run to run and the same image back; a faster
// level gives a larger file here, so the level really reaches zlib.
TEST(PngWriteIndexed, EachLevelIsRepeatableAndLossless) {
    std::array<uint8_t, 768> palette{};
    palette[3] = 200;
    std::vector<uint8_t> pixels(320 * 200);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>((i / 7) % 5);
    const fs::path a = support::temp_path("png_a.png");
    const fs::path b = support::temp_path("png_b.png");
    std::vector<size_t> sizes;
    for (int level : {0, 1, formats::PngDefaultLevel, 9}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(formats::png_write_indexed(a.string(), 320, 200, pixels, palette, level));
        ASSERT_TRUE(formats::png_write_indexed(b.string(), 320, 200, pixels, palette, level));
        EXPECT_EQ(file_bytes(a), file_bytes(b));
        EXPECT_EQ(formats::png_read_indexed(a.string()).pixels, pixels);
        sizes.push_back(file_bytes(a).size());
    }
    EXPECT_GT(sizes[0], sizes[1]);
    EXPECT_GE(sizes[1], sizes[3]);
    fs::remove(a);
    fs::remove(b);
}

TEST(PngWriteIndexed, RefusesBadInputAndLeavesNoFile) {
    std::array<uint8_t, 768> palette{};
    fs::path path = support::temp_path("png_bad.png");
    fs::remove(path);
    EXPECT_FALSE(formats::png_write_indexed(path.string(), 3, 2, {1, 2, 3}, palette));  // too few pixels
    EXPECT_FALSE(formats::png_write_indexed(path.string(), 0, 0, {}, palette));
    EXPECT_FALSE(formats::png_write_indexed(path.string(), 1, 1, {0}, palette, 10));                // no such level
    EXPECT_FALSE(formats::png_write_indexed(path.string(), formats::IndexedImage{1, 1, {0}, {}}));  // no colours
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(formats::png_write_indexed("/nonexistent-folder/x.png", 1, 1, {0}, palette));
}

}  // namespace
