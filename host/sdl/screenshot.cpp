/*
 * Saves a frame as two PNG files, one at its own size and one upscaled, under a stem made from the
 * local time.
 */
#include "host/sdl/screenshot.h"

#include <ctime>
#include <filesystem>

#include "formats/png_indexed.h"
#include "host/record/frame_scale.h"

namespace host {

bool screenshot_save(const emu::Frame& frame, const std::string& stem, Filter filter) {
    int w = 0, h = 0;
    frame_upscaled_size(frame.width, frame.height, &w, &h);
    if (!formats::png_write_indexed(stem + ".png", frame.width, frame.height, frame.pixels, frame.palette))
        return false;
    // Nearest scaling only repeats palette indices, so the file can stay indexed; the other
    // filters are written as RGB.
    if (filter == Filter::nearest)
        return formats::png_write_indexed(stem + "-4x3.png", w, h, frame_scale_indexed(frame, w, h), frame.palette);
    return formats::png_write_rgb(stem + "-4x3.png", w, h, frame_scale_filtered(frame, w, h, filter));
}

std::string screenshot_stem() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char base[64];
    std::strftime(base, sizeof base, "lunagrove-%Y%m%d-%H%M%S", &local);
    std::string stem = base;
    // A second shot within the same second gets "-2", the next "-3"; only the plain ".png" name is
    // checked.
    for (int n = 2; std::filesystem::exists(stem + ".png"); ++n) stem = std::string(base) + "-" + std::to_string(n);
    return stem;
}

}  // namespace host
