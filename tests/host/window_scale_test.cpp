// The window's picture under a virtual X display, read back from the display: the
// sharp filter gives crisp pixels at 4:3, square and integer scaling.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "formats/png_indexed.h"
#include "host/record/frame_scale.h"
#include "host/sdl/display_rect.h"
#include "tests/support/command_output.h"
#include "tests/support/process.h"
#include "tests/support/virtual_display.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 1600, kHeight = 1200;  // the window, as large as the virtual screen

// Shows the intro's final text screen in a 1600x1200 window and saves the window as
// shot.png; the capture's last frame is what the window showed.
bool shoot(const fs::path& dir, const std::string& scale, const std::string& filter) {
    std::ostringstream s;
    s << "ASAN_OPTIONS=detect_leaks=0 '" << LUNAGROVE_BIN << "' --ticks 0 --keys 1,3 --scale " << scale << " --filter "
      << filter << " --capture '" << (dir / "c").string() << "' >/dev/null 2>&1 & pid=$!; "
      << "for i in $(seq 120); do sleep 0.25; id=$(xdotool search --name '^LUNA GROVE BBS$' | head -n 1); "
      << "[ -n \"$id\" ] && break; done; "
      << "xdotool windowmove $id 0 0 windowsize $id " << kWidth << " " << kHeight
      << "; "
      // The show has ended once the capture goes back to text mode after graphics.
      << "for i in $(seq 240); do sleep 0.25; grep -q ' 13 ' '" << (dir / "c/index.txt").string() << "' && tail -n 1 '"
      << (dir / "c/index.txt").string() << "' | grep -q ' 03 ' && break; done; "
      << "sleep 1; import -window root -crop " << kWidth << "x" << kHeight << "+0+0 '" << (dir / "shot.png").string()
      << "'; xdotool key --window $id space; wait $pid";
    std::ofstream(dir / "drive.sh") << s.str() << "\n";
    std::string command = support::xvfb_run(std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24") + "sh '" +
                          (dir / "drive.sh").string() + "'";
    return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> rgb_of(const fs::path& png) {
    std::string command = "ffmpeg -v error -nostdin -i '" + png.string() + "' -f rawvideo -pix_fmt rgb24 pipe:1";
    const std::string bytes = support::command_output(command);
    std::vector<uint8_t> out(bytes.begin(), bytes.end());
    return out;
}

emu::Frame last_frame(const fs::path& capture) {
    std::ifstream index(capture / "index.txt");
    std::string line, last;
    while (std::getline(index, line)) last = line;
    formats::IndexedImage png = formats::png_read_indexed((capture / last.substr(last.rfind(' ') + 1)).string());
    emu::Frame frame;
    frame.width = png.width;
    frame.height = png.height;
    frame.pixels = png.pixels;
    for (size_t i = 0; i < png.palette.size() && i < 256; ++i)
        for (int c = 0; c < 3; ++c) frame.palette[i * 3 + c] = png.palette[i][c];
    return frame;
}

// Mean absolute difference per channel between the window's rectangle and `expected`,
// leaving out the top and bottom text rows (blinking characters and the cursor).
double difference(const std::vector<uint8_t>& window, const host::Rect& r, const std::vector<uint8_t>& expected) {
    uint64_t sum = 0;
    const int first = r.h / 25 + 2, last = r.h - r.h / 25 - 2;
    for (int y = first; y < last; ++y)
        for (int x = 0; x < r.w * 3; ++x)
            sum += std::abs(window[static_cast<size_t>((r.y + y) * kWidth * 3 + r.x * 3 + x)] -
                            expected[static_cast<size_t>(y * r.w * 3 + x)]);
    return static_cast<double>(sum) / (static_cast<double>(r.w) * (last - first) * 3);
}

struct ScaleCase {
    const char* scale;
    host::Scaling scaling;
    const char* filter;
    host::Filter filtering;
};

class WindowScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(WindowScale, PixelsAsTheFilterComputesThem) {
    if (!support::have_program("xvfb-run") || !support::have_program("xdotool") || !support::have_program("import") ||
        !support::have_program("ffmpeg"))
        GTEST_SKIP() << "needs the packages xvfb, xdotool, imagemagick and ffmpeg";
    const ScaleCase& c = GetParam();
    fs::path dir = support::scratch(std::string("window_scale_") + c.scale + "_" + c.filter);
    ASSERT_TRUE(shoot(dir, c.scale, c.filter));
    std::vector<uint8_t> window = rgb_of(dir / "shot.png");
    ASSERT_EQ(window.size(), static_cast<size_t>(kWidth * kHeight * 3));
    emu::Frame frame = last_frame(dir / "c");
    ASSERT_EQ(frame.width, 720);
    host::Rect r = host::display_rect(GetParam().scaling, kWidth, kHeight, frame.width, frame.height);
    auto against = [&](host::Filter filter) {
        return difference(window, r, host::frame_scale_filtered(frame, r.w, r.h, filter));
    };
    double sharp = against(c.filtering), smooth = against(host::Filter::smooth);
    // The same picture as the scaling computed here (to rounding), far from plain bilinear.
    EXPECT_LT(sharp, 0.25) << "smooth " << smooth;
    EXPECT_GT(smooth, 1.0) << "sharp " << sharp;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Scales, WindowScale,
                         testing::Values(ScaleCase{"aspect", host::Scaling::aspect, "sharp", host::Filter::sharp},
                                         ScaleCase{"square", host::Scaling::square, "sharp", host::Filter::sharp},
                                         ScaleCase{"integer", host::Scaling::integer, "sharp", host::Filter::sharp},
                                         ScaleCase{"aspect", host::Scaling::aspect, "crt", host::Filter::crt}),
                         [](const testing::TestParamInfo<ScaleCase>& info) {
                             return std::string(info.param.scale) + "_" + info.param.filter;
                         });

}  // namespace
