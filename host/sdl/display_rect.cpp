/*
 * Fits a picture into a window by whole multiples or by shape, and centres it; a size of zero or
 * less gives an empty rectangle.
 */
#include "host/sdl/display_rect.h"

#include <algorithm>

namespace host {

Rect display_rect(Scaling scaling, int window_w, int window_h, int frame_w, int frame_h) {
    if (window_w <= 0 || window_h <= 0 || frame_w <= 0 || frame_h <= 0) return {0, 0, 0, 0};
    int w, h;
    if (scaling == Scaling::integer) {
        int n = std::max(1, std::min(window_w / frame_w, window_h / frame_h));
        w = frame_w * n;
        h = frame_h * n;
    } else {
        // The shape to fit: 4:3 like the monitor, or the frame's own pixel grid.
        long shape_w = scaling == Scaling::aspect ? 4 : frame_w;
        long shape_h = scaling == Scaling::aspect ? 3 : frame_h;
        // Cross-multiplied to compare shapes without rounding. A 1920 x 1080 window at 4:3 has
        // 5760 > 4320, so the height limits: 1440 x 1080 at x = 240.
        if (static_cast<long>(window_w) * shape_h <= static_cast<long>(window_h) * shape_w) {
            w = window_w;
            h = static_cast<int>(window_w * shape_h / shape_w);
        } else {
            h = window_h;
            w = static_cast<int>(window_h * shape_w / shape_h);
        }
    }
    return {(window_w - w) / 2, (window_h - h) / 2, w, h};
}

}  // namespace host
