// Where the emulated picture goes in a window of a given size.
#pragma once

#include "host/core/options.h"

namespace host {

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};

// The picture's place, centred in a `window_w` x `window_h` window: the largest 4:3
// rectangle (aspect), the largest one of the frame's own shape (square pixels), or
// the largest whole multiple of the frame's size (integer; at least 1x).
Rect display_rect(Scaling scaling, int window_w, int window_h, int frame_w, int frame_h);

}  // namespace host
