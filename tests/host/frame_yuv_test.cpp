// Pictures into the encoder's YUV 4:2:0: known colours at their BT.709 studio levels,
// and pictures with repeated rows (as upscaling makes them) the same as a plain
// per-sample conversion.
#include "host/record/frame_yuv.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace {

struct ColourCase {
    uint8_t r, g, b, y, u, v;
};

TEST(FrameYuv, ColoursAtStudioLevels) {
    const ColourCase cases[] = {
        {0, 0, 0, 16, 128, 128},  {255, 255, 255, 235, 128, 128}, {255, 0, 0, 63, 102, 240},
        {0, 255, 0, 173, 42, 26}, {0, 0, 255, 32, 240, 118},      {128, 128, 128, 126, 128, 128},
    };
    for (const ColourCase& c : cases) {
        std::vector<uint8_t> rgb;
        for (int i = 0; i < 4 * 2; ++i) rgb.insert(rgb.end(), {c.r, c.g, c.b});
        std::vector<uint8_t> yuv;
        host::frame_yuv420(rgb.data(), 4, 2, &yuv);
        ASSERT_EQ(yuv.size(), 12u);
        EXPECT_EQ(std::vector<uint8_t>(yuv.begin(), yuv.begin() + 8), std::vector<uint8_t>(8, c.y)) << int(c.r);
        EXPECT_EQ(yuv[8], c.u) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        EXPECT_EQ(yuv[10], c.v) << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

// Y from each pixel, U and V from the four pixels' mean, worked out in full every time.
std::vector<uint8_t> plain_yuv(const std::vector<uint8_t>& rgb, int w, int h) {
    std::vector<uint8_t> out;
    auto at = [&](int x, int y, int c) { return rgb[(static_cast<size_t>(y) * w + x) * 3 + c]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(static_cast<uint8_t>(
                16 + ((11966 * at(x, y, 0) + 40254 * at(x, y, 1) + 4064 * at(x, y, 2) + 32768) >> 16)));
    const std::array<std::array<int, 3>, 2> weights = {{{-6596, -22189, 28785}, {28784, -26145, -2639}}};
    for (const auto& k : weights)
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < w; x += 2) {
                int sum = 0;
                for (int c = 0; c < 3; ++c)
                    sum += k[c] * (at(x, y, c) + at(x + 1, y, c) + at(x, y + 1, c) + at(x + 1, y + 1, c));
                out.push_back(static_cast<uint8_t>(((128 << 18) + (1 << 17) + sum) >> 18));
            }
    return out;
}

TEST(FrameYuv, RepeatedRowsAsThePlainConversion) {
    std::mt19937 random(7);
    const int w = 34, h = 24;
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    for (int y = 0; y < h; ++y) {
        // Runs of 1 to 5 equal rows, across the pairs' boundaries.
        const bool repeat = y > 0 && random() % 3 != 0;
        for (int i = 0; i < w * 3; ++i)
            rgb[static_cast<size_t>(y * w * 3 + i)] =
                repeat ? rgb[static_cast<size_t>((y - 1) * w * 3 + i)] : static_cast<uint8_t>(random());
    }
    std::vector<uint8_t> yuv;
    host::frame_yuv420(rgb.data(), w, h, &yuv);
    EXPECT_TRUE(yuv == plain_yuv(rgb, w, h));
}

}  // namespace
