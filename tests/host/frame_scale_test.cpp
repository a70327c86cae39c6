// The filtered scaler against a plain one that blends every output pixel from its four
// source pixels: the fast passes must give the same bytes for every size and filter.
#include "host/record/frame_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The two source pixels an output column (or row) blends and the second's weight in
// 256ths, at the pixel centres of a source enlarged `factor` times and stretched to `to`.
struct Tap {
    int first, second, weight;
};

Tap reference_tap(int i, int from, int to, int factor) {
    // (i + 0.5) * grid / to - 0.5 on the enlarged grid, as a fraction over 2 * to.
    const int64_t grid = static_cast<int64_t>(from) * factor;
    const int64_t num = std::max<int64_t>(0, (2 * static_cast<int64_t>(i) + 1) * grid - to);
    const int64_t den = 2 * static_cast<int64_t>(to);
    int64_t cell = std::min(num / den, grid - 1);
    const int weight = cell == grid - 1 ? 0 : static_cast<int>(num % den * 256 / den);
    const int first = static_cast<int>(cell / factor), second = static_cast<int>(std::min(cell + 1, grid - 1) / factor);
    return {first, second, first == second ? 0 : weight};
}

std::vector<uint8_t> reference_scale(const emu::Frame& frame, int width, int height, host::Filter filter) {
    const bool sharp = filter == host::Filter::sharp || filter == host::Filter::crt;
    const int fx = sharp ? host::frame_prescale(frame.width, width) : 1;
    const int fy = sharp ? host::frame_prescale(frame.height, height) : 1;
    std::vector<uint8_t> out;
    auto level = [&](int x, int y, int c) { return frame.palette[frame.pixels[y * frame.width + x] * 3 + c]; };
    for (int y = 0; y < height; ++y) {
        const Tap ty = reference_tap(y, frame.height, height, fy);
        const bool gap = filter == host::Filter::crt && (2 * y + 1) * frame.height / height % 2 == 1;
        for (int x = 0; x < width; ++x) {
            const Tap tx = reference_tap(x, frame.width, width, fx);
            for (int c = 0; c < 3; ++c) {
                int upper =
                    level(tx.first, ty.first, c) * (256 - tx.weight) + level(tx.second, ty.first, c) * tx.weight;
                int lower =
                    level(tx.first, ty.second, c) * (256 - tx.weight) + level(tx.second, ty.second, c) * tx.weight;
                int v = (upper * (256 - ty.weight) + lower * ty.weight + 32768) >> 16;
                out.push_back(static_cast<uint8_t>(gap ? v * host::kScanlineLevel >> 8 : v));
            }
        }
    }
    return out;
}

emu::Frame noise_frame(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    emu::Frame frame;
    frame.width = width;
    frame.height = height;
    for (uint8_t& p : frame.palette) p = static_cast<uint8_t>(random());
    frame.pixels.resize(static_cast<size_t>(width * height));
    for (uint8_t& p : frame.pixels) p = static_cast<uint8_t>(random());
    return frame;
}

struct ScaleCase {
    int from_width, from_height, width, height;
};

TEST(FrameScale, FilteredMatchesThePlainBlendForEverySizeAndFilter) {
    const ScaleCase cases[] = {
        {320, 200, 1280, 960}, {320, 200, 640, 480}, {720, 400, 1440, 1080}, {320, 200, 1920, 1080},
        {320, 200, 300, 190},  {320, 200, 16, 16},   {33, 21, 250, 98},      {1, 1, 6, 4},
    };
    const host::Filter filters[] = {host::Filter::smooth, host::Filter::sharp, host::Filter::crt};
    unsigned seed = 1;
    std::vector<uint8_t> reused;
    for (const ScaleCase& c : cases) {
        for (host::Filter filter : filters) {
            // Two frames of one size in turn: what is kept from the first must not leak into the second.
            for (int pass = 0; pass < 2; ++pass) {
                const emu::Frame frame = noise_frame(c.from_width, c.from_height, seed++);
                host::frame_scale_filtered_into(frame, c.width, c.height, filter, &reused);
                const std::vector<uint8_t> want = reference_scale(frame, c.width, c.height, filter);
                EXPECT_TRUE(reused == want) << c.from_width << "x" << c.from_height << " to " << c.width << "x"
                                            << c.height << " filter " << static_cast<int>(filter);
                EXPECT_TRUE(host::frame_scale_filtered(frame, c.width, c.height, filter) == want);
            }
        }
    }
}

}  // namespace
