/*
 * Writes small indexed images to the temporary folder and checks them in three ways: decoded again
 * through read_png, compared byte for byte between two writes, and refused when the input or the
 * path is bad.
 */
#include "host/png_write.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "png_read_back.h"

namespace {

namespace fs = std::filesystem;

TEST(PngWriteIndexed, ReadsBackAsEightBitPaletteImage) {
    std::array<uint8_t, 768> palette{};
    for (int i = 0; i < 256; ++i) {
        // The three channels run differently so that swapped ones show up: entry 1 is red 1, green
        // 254, blue 7. The cast wraps blue at 256.
        palette[i * 3] = static_cast<uint8_t>(i);
        palette[i * 3 + 1] = static_cast<uint8_t>(255 - i);
        palette[i * 3 + 2] = static_cast<uint8_t>(i * 7);
    }
    // 3x2 with the extremes of the index range, so no packing to fewer bits can hide.
    const std::vector<uint8_t> pixels = {0, 255, 1, 128, 4, 5};
    fs::path path = fs::temp_directory_path() / "lunagrove_png_test.png";
    ASSERT_TRUE(host::png_write_indexed(path.string(), 3, 2, pixels, palette));
    DecodedPng d = read_png(path);
    EXPECT_EQ(d.width, 3u);
    EXPECT_EQ(d.height, 2u);
    EXPECT_EQ(d.bit_depth, 8);
    EXPECT_EQ(d.colour_type, PNG_COLOR_TYPE_PALETTE);
    // Must stop the test on failure, as the loop below indexes the palette up to entry 255.
    ASSERT_EQ(d.palette_size, 256);
    for (int i : {0, 1, 128, 255}) {
        EXPECT_EQ(d.palette[i].red, palette[i * 3]) << i;
        EXPECT_EQ(d.palette[i].green, palette[i * 3 + 1]) << i;
        EXPECT_EQ(d.palette[i].blue, palette[i * 3 + 2]) << i;
    }
    EXPECT_EQ(d.pixels, pixels);
    fs::remove(path);
}

TEST(PngWriteIndexed, SameInputGivesSameBytes) {
    std::array<uint8_t, 768> palette{};
    // Makes entry 1, the index all pixels use, red instead of black.
    palette[3] = 200;
    std::vector<uint8_t> pixels(320 * 200, 1);
    fs::path a = fs::temp_directory_path() / "lunagrove_png_a.png";
    fs::path b = fs::temp_directory_path() / "lunagrove_png_b.png";
    ASSERT_TRUE(host::png_write_indexed(a.string(), 320, 200, pixels, palette));
    ASSERT_TRUE(host::png_write_indexed(b.string(), 320, 200, pixels, palette));
    std::FILE* fa = std::fopen(a.c_str(), "rb");
    std::FILE* fb = std::fopen(b.c_str(), "rb");
    std::vector<char> ba(fs::file_size(a)), bb(fs::file_size(b));
    ASSERT_EQ(std::fread(ba.data(), 1, ba.size(), fa), ba.size());
    ASSERT_EQ(std::fread(bb.data(), 1, bb.size(), fb), bb.size());
    std::fclose(fa);
    std::fclose(fb);
    EXPECT_EQ(ba, bb);
    fs::remove(a);
    fs::remove(b);
}

TEST(PngWriteIndexed, RefusesBadInputAndLeavesNoFile) {
    std::array<uint8_t, 768> palette{};
    fs::path path = fs::temp_directory_path() / "lunagrove_png_bad.png";
    // Clears what an earlier run may have left, so that the later check speaks for these calls
    // alone.
    fs::remove(path);
    EXPECT_FALSE(host::png_write_indexed(path.string(), 3, 2, {1, 2, 3}, palette));  // too few pixels
    EXPECT_FALSE(host::png_write_indexed(path.string(), 0, 0, {}, palette));
    EXPECT_FALSE(fs::exists(path));
    // The 1x1 image itself is valid, so the refusal has to come from the folder that doesn't
    // exist.
    EXPECT_FALSE(host::png_write_indexed("/nonexistent-folder/x.png", 1, 1, {0}, palette));
}

}  // namespace
