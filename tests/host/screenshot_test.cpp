/*
 * Checks that saving a frame writes a PNG of the frame's own size plus a 4:3 enlargement, and that
 * the scaling functions give the expected pixels through each filter. The file tests save under a
 * temporary stem, read both pictures back and compare them with the source frame or with a direct
 * call to the scaler. The scaler tests stay in memory, on frames small enough to work out by hand
 * or on a patterned one. Palettes are set so that the red of a pixel tells which colour index it
 * came from.
 */
#include "host/sdl/screenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <filesystem>

#include "formats/png_indexed.h"
#include "host/record/frame_scale.h"
#include "tests/support/temp_path.h"

namespace {

namespace fs = std::filesystem;

// A frame whose pixel tells where it is: index = column % 16 + 16 * (row % 16).
emu::Frame pattern_frame(int width, int height) {
    emu::Frame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(static_cast<size_t>(width * height));
    // Column 17 of row 2 holds 1 + 16 * 2 = 33, and the largest value is 15 + 240 = 255, so the
    // index just fits a byte. The pattern repeats every 16 pixels both ways, so a shift by a
    // multiple of 16 does not show.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) frame.pixels[y * width + x] = static_cast<uint8_t>(x % 16 + 16 * (y % 16));
    return frame;
}

struct SizeCase {
    int width, height, up_width, up_height;
};

TEST(Screenshot, SavesTheFrameAndAFourByThreeUpscale) {
    // The widths grow by whole factors (4 and 2) but the heights by 4.8 and 2.7, so source rows
    // are repeated unevenly and the rounding of the row lookup is put to the test.
    const SizeCase cases[] = {{320, 200, 1280, 960}, {720, 400, 1440, 1080}};
    for (const SizeCase& c : cases) {
        fs::path stem = support::temp_path("shot_" + std::to_string(c.width));
        emu::Frame frame = pattern_frame(c.width, c.height);
        ASSERT_TRUE(host::screenshot_save(frame, stem.string(), host::Filter::nearest));
        const formats::IndexedImage small = formats::png_read_indexed(stem.string() + ".png");
        // With the nearest filter no colours are mixed, so the enlargement can still be read as
        // palette indices.
        const formats::IndexedImage big = formats::png_read_indexed(stem.string() + "-4x3.png");
        EXPECT_EQ(small.width, c.width);
        EXPECT_EQ(small.height, c.height);
        EXPECT_EQ(small.pixels, frame.pixels);
        EXPECT_EQ(big.width, c.up_width);
        EXPECT_EQ(big.height, c.up_height);
        // This has to hold before the loops index the picture. Its last pixel, 1279,959 in the
        // first case, maps to row 959 * 200 / 960 = 199 and column 319, the source's last pixel.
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

// Blended colours need not be in the palette, so this copy is read as RGB with libpng's simplified
// API. The copy at the frame's own size is only removed here, not examined.
TEST(Screenshot, SharpFourByThreeCopyIsRgbAndScaledThroughTheFilter) {
    fs::path stem = support::temp_path("shot_sharp");
    emu::Frame frame = pattern_frame(320, 200);
    for (int i = 0; i < 256; ++i) frame.palette[i * 3] = static_cast<uint8_t>(i);
    ASSERT_TRUE(host::screenshot_save(frame, stem.string(), host::Filter::sharp));
    png_image big{};
    // libpng refuses the structure unless its version is set before the read begins.
    big.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&big, (stem.string() + "-4x3.png").c_str()));
    // After the header is read, this field tells the file's own format: three channels, with
    // neither alpha nor a colour map. Setting it next chooses the format of the output, which
    // PNG_IMAGE_SIZE uses to size the buffer, so the check has to come first.
    EXPECT_EQ(big.format, static_cast<png_uint_32>(PNG_FORMAT_RGB));
    big.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(big));
    // A row stride of 0 means tightly packed rows, the layout the scaler's result is compared in.
    ASSERT_TRUE(png_image_finish_read(&big, nullptr, rgb.data(), 0, nullptr));
    EXPECT_EQ(rgb, host::frame_scale_filtered(frame, 1280, 960, host::Filter::sharp));
    fs::remove(stem.string() + ".png");
    fs::remove(stem.string() + "-4x3.png");
}

// The red of each pixel of an RGB picture.
std::vector<uint8_t> reds(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> red;
    for (size_t i = 0; i < rgb.size(); i += 3) red.push_back(rgb[i]);
    return red;
}

// One row of two pixels, black and red, through each filter: the red of each output pixel.
TEST(FrameScaleFiltered, OneEdgeThroughEachFilter) {
    emu::Frame frame;
    frame.width = 2;
    frame.height = 1;
    frame.pixels = {0, 1};
    // The palette has three bytes a colour, so entry 3 is the red of colour 1. The expected zeros
    // need colour 0 to have no red.
    frame.palette[3] = 255;
    struct Case {
        host::Filter filter;
        int width;
        std::vector<uint8_t> red;
    };
    // Smooth to 4 samples the two pixels at -0.25, 0.25, 0.75 and 1.25, which gives 0, 63.75,
    // 191.25 and 255 before rounding. Nearest to 5 takes source column x * 2 / 5, hence 0, 0, 0,
    // 1, 1.
    const Case cases[] = {
        {host::Filter::smooth, 4, {0, 64, 191, 255}},     // a ramp across the whole picture
        {host::Filter::sharp, 4, {0, 0, 255, 255}},       // a whole multiple: pixels repeated
        {host::Filter::sharp, 5, {0, 0, 128, 255, 255}},  // 2x, then one blended pixel at the edge
        {host::Filter::nearest, 5, {0, 0, 0, 255, 255}},
        {host::Filter::sharp, 1, {128}},  // smaller than the frame: smoothed
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reds(host::frame_scale_filtered(frame, c.width, 1, c.filter)), c.red)
            << static_cast<int>(c.filter) << " to " << c.width;
    }
}

// crt: each source row's lower half darker; two rows to eight output rows.
TEST(FrameScaleFiltered, CrtDarkensTheLowerHalfOfEachScanLine) {
    emu::Frame frame;
    frame.width = 1;
    frame.height = 2;
    frame.pixels = {1, 1};
    frame.palette[3] = 200;
    // The multiplication comes before the shift, so the level counts in 256ths and the result is
    // rounded down. Taking it from the constant lets the level change without touching the test.
    const uint8_t dark = 200 * host::kScanlineLevel >> 8;
    EXPECT_EQ(reds(host::frame_scale_filtered(frame, 1, 8, host::Filter::crt)),
              (std::vector<uint8_t>{200, 200, dark, dark, 200, 200, dark, dark}));
}

// 320x200 to 1280x960: sharp keeps 4x columns exact and blends only rows that straddle
// two source rows, where smooth blends nearly everything.
TEST(FrameScaleFiltered, SharpFourByThreeBlendsOnlyAtRowEdges) {
    emu::Frame frame = pattern_frame(320, 200);
    for (int i = 0; i < 256; ++i) frame.palette[i * 3] = static_cast<uint8_t>(i), frame.palette[i * 3 + 1] = 255 - i;
    // The share of pixels whose three bytes all equal the nearest-neighbour picture. The loop
    // counts pixels while rgb.size() counts bytes, hence the factor of 3.
    auto exact_share = [&](host::Filter filter) {
        std::vector<uint8_t> rgb = host::frame_scale_filtered(frame, 1280, 960, filter);
        std::vector<uint8_t> near = host::frame_scale_rgb(frame, 1280, 960);
        size_t same = 0;
        for (size_t i = 0; i < rgb.size(); i += 3) same += std::equal(&rgb[i], &rgb[i] + 3, &near[i]);
        return static_cast<double>(same) * 3 / static_cast<double>(rgb.size());
    };
    // Five source rows fill 24 output rows, with inner edges at 4.8, 9.6, 14.4 and 19.2. Even if
    // only those four rows blend, about 20 / 24 = 0.83 can match, and 0.7 leaves some room below
    // that.
    EXPECT_GT(exact_share(host::Filter::sharp), 0.7);
    EXPECT_LT(exact_share(host::Filter::smooth), 0.3);
    // 960x600 is exactly three times the frame both ways, so no output pixel straddles an edge and
    // sharp must equal plain repetition byte for byte.
    EXPECT_EQ(host::frame_scale_filtered(frame, 960, 600, host::Filter::sharp), host::frame_scale_rgb(frame, 960, 600));
}

TEST(FrameScaleRgb, LooksEachPixelUpInThePalette) {
    emu::Frame frame;
    frame.width = 2;
    frame.height = 1;
    frame.pixels = {1, 2};
    // Colour 1 takes palette bytes 3 to 5 and colour 2 bytes 6 to 8. Six different values expose
    // swapped channels or a wrong offset.
    frame.palette[3] = 10, frame.palette[4] = 20, frame.palette[5] = 30;
    frame.palette[6] = 40, frame.palette[7] = 50, frame.palette[8] = 60;
    EXPECT_EQ(host::frame_scale_rgb(frame, 4, 2),
              (std::vector<uint8_t>{10, 20, 30, 10, 20, 30, 40, 50, 60, 40, 50, 60,  //
                                    10, 20, 30, 10, 20, 30, 40, 50, 60, 40, 50, 60}));
}

}  // namespace
