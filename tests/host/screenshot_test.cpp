#include "host/screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "formats/png_indexed.h"
#include "host/frame_scale.h"

namespace {

namespace fs = std::filesystem;

// A frame whose pixel tells where it is: index = column % 16 + 16 * (row % 16).
emu::Frame pattern_frame(int width, int height) {
    emu::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame.pixels[y * width + x] = static_cast<uint8_t>(x % 16 + 16 * (y % 16));
    return frame;
}

struct SizeCase {
    int width, height, up_width, up_height;
};

TEST(Screenshot, SavesTheFrameAndAFourByThreeUpscale) {
    const SizeCase cases[] = {{320, 200, 1280, 960}, {720, 400, 1440, 1080}};
    for (const SizeCase& c : cases) {
        fs::path stem = fs::temp_directory_path() / ("lunagrove_shot_" + std::to_string(c.width));
        emu::Frame frame = pattern_frame(c.width, c.height);
        ASSERT_TRUE(host::screenshot_save(frame, stem.string()));
        const formats::IndexedImage small = formats::png_read_indexed(stem.string() + ".png");
        const formats::IndexedImage big = formats::png_read_indexed(stem.string() + "-4x3.png");
        EXPECT_EQ(small.width, c.width);
        EXPECT_EQ(small.height, c.height);
        EXPECT_EQ(small.pixels, frame.pixels);
        EXPECT_EQ(big.width, c.up_width);
        EXPECT_EQ(big.height, c.up_height);
        ASSERT_EQ(big.pixels.size(), static_cast<size_t>(c.up_width * c.up_height));
        // Nearest neighbour: each output pixel is the source pixel under it.
        for (int y : {0, c.up_height / 2, c.up_height - 1})
            for (int x : {0, 7, c.up_width / 3, c.up_width - 1})
                EXPECT_EQ(big.pixels[y * c.up_width + x],
                          frame.pixels[(y * c.height / c.up_height) * c.width + x * c.width / c.up_width])
                    << x << "," << y;
        fs::remove(stem.string() + ".png");
        fs::remove(stem.string() + "-4x3.png");
    }
}

TEST(FrameScaleRgb, LooksEachPixelUpInThePalette) {
    emu::Frame frame;
    frame.width = 2;
    frame.height = 1;
    frame.pixels = {1, 2};
    frame.palette[3] = 10, frame.palette[4] = 20, frame.palette[5] = 30;
    frame.palette[6] = 40, frame.palette[7] = 50, frame.palette[8] = 60;
    EXPECT_EQ(host::frame_scale_rgb(frame, 4, 2),
              (std::vector<uint8_t>{10, 20, 30, 10, 20, 30, 40, 50, 60, 40, 50, 60,  //
                                    10, 20, 30, 10, 20, 30, 40, 50, 60, 40, 50, 60}));
}

}  // namespace
