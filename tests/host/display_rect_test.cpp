/*
 * Gives window and frame sizes to host::display_rect under each scaling mode and compares the
 * whole rectangle, place and size, with one worked out by hand.
 */
#include "host/sdl/display_rect.h"

#include <gtest/gtest.h>

namespace {

using host::Rect;
using host::Scaling;

struct RectCase {
    Scaling scaling;
    int window_w, window_h, frame_w, frame_h;
    // x and y may be negative: a 320-wide picture in a 300-wide window starts at (300 - 320) / 2 =
    // -10.
    Rect expected;
};

TEST(DisplayRect, FitsAndCentresThePicture) {
    // Aspect rows get a 4:3 picture whatever the frame's shape: 1080 high gives 1080 * 4 / 3 =
    // 1440 wide, leaving (1920 - 1440) / 2 = 240 on the left.
    const RectCase cases[] = {
        {Scaling::aspect, 960, 720, 320, 200, {0, 0, 960, 720}},        // exactly 4:3
        {Scaling::aspect, 1920, 1080, 320, 200, {240, 0, 1440, 1080}},  // pillarbox
        {Scaling::aspect, 800, 1000, 720, 400, {0, 200, 800, 600}},     // letterbox, text mode too
        {Scaling::square, 1920, 1080, 320, 200, {96, 0, 1728, 1080}},   // 16:10 pixels as they are
        {Scaling::square, 720, 400, 720, 400, {0, 0, 720, 400}},
        {Scaling::integer, 1920, 1080, 320, 200, {160, 40, 1600, 1000}},  // 5x
        {Scaling::integer, 1000, 1000, 720, 400, {140, 300, 720, 400}},   // 1x
        {Scaling::integer, 300, 150, 320, 200, {-10, -25, 320, 200}},     // never below 1x
        {Scaling::aspect, 0, 0, 320, 200, {0, 0, 0, 0}},                  // minimised window
    };
    for (const RectCase& c : cases) {
        Rect r = host::display_rect(c.scaling, c.window_w, c.window_h, c.frame_w, c.frame_h);
        EXPECT_EQ(r, c.expected) << c.window_w << "x" << c.window_h << " got " << r.x << "," << r.y << " " << r.w << "x"
                                 << r.h;
    }
}

}  // namespace
