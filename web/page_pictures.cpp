// Pictures for the page's folder, made at build time from a run of the show on the
// emulated PC (natively, deterministic):
//   lunagrove_web_pictures OUT_DIR
// writes OUT_DIR/preview.png (a moment of the show at 640x480, for link previews) and
// OUT_DIR/icon-32.png and icon-192.png (the right-hand part of the picture, square as
// the 4:3 screen shows it), all indexed with the frame's palette.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "app/intro.h"
#include "formats/png_indexed.h"
#include "pc/emu/machine.h"

namespace {

constexpr emu::Nanos kKeyAt = 1'000'000'000;   // Space starts the show
constexpr emu::Nanos kShotAt = 9'500'000'000;  // the lens over the picture, both scrollers running

// Nearest neighbour from the rectangle (left, 0, width, height) of the frame.
std::vector<uint8_t> resample(const emu::Frame& frame, int left, int width, int height, int out_w, int out_h) {
    std::vector<uint8_t> out(static_cast<size_t>(out_w) * out_h);
    for (int y = 0; y < out_h; ++y)
        for (int x = 0; x < out_w; ++x)
            out[static_cast<size_t>(y) * out_w + x] =
                frame.pixels[static_cast<size_t>(y * height / out_h) * frame.width + left + x * width / out_w];
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lunagrove_web_pictures OUT_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    try {
        emu::Config config;
        config.ticks_at_power_on = 1234;
        config.time_limit = kShotAt + 100'000'000;
        emu::Machine machine(config);
        machine.schedule_key(kKeyAt, 0x3920);
        emu::Frame shot;
        machine.on_frame = [&](const emu::Frame& frame) {
            if (frame.time >= kShotAt && shot.width == 0) {
                shot = frame;
                machine.request_stop();
            }
        };
        machine.run(intro_main);
        if (shot.width != 320) {
            std::fprintf(stderr, "lunagrove_web_pictures: no frame of the show at %g s\n", kShotAt / 1e9);
            return 1;
        }
        // Square on a 4:3 screen: 200 rows are as tall as 240 columns are wide.
        const int square = shot.height * 6 / 5;
        bool written = formats::png_write_indexed(
            dir + "/preview.png", 640, 480, resample(shot, 0, shot.width, shot.height, 640, 480), shot.palette, 9);
        for (int size : {32, 192})
            written = written &&
                      formats::png_write_indexed(dir + "/icon-" + std::to_string(size) + ".png", size, size,
                                                 resample(shot, shot.width - square, square, shot.height, size, size),
                                                 shot.palette, 9);
        if (!written) {
            std::fprintf(stderr, "lunagrove_web_pictures: cannot write the pictures into %s\n", dir.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lunagrove_web_pictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
