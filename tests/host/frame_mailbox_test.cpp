// The window's mailbox: each display refresh takes the refresh then on screen, and a
// still screen (the same drawing and colours) is not taken again, while a fade of its
// colours alone is.
#include "host/sdl/frame_mailbox.h"

#include <gtest/gtest.h>

namespace {

emu::Frame refresh(uint64_t number, uint64_t drawn, uint8_t pixel, uint8_t red) {
    emu::Frame f;
    f.number = number;
    f.time = number * 14'268'000;
    f.drawn = drawn;
    f.width = 4;
    f.height = 2;
    f.pixels.assign(8, pixel);
    f.palette[0] = red;
    return f;
}

TEST(FrameMailbox, AStillScreenIsTakenOnceAndEachChangeOfPictureOrColoursAgain) {
    const struct {
        uint64_t drawn;
        uint8_t pixel, red;
        bool taken;
    } steps[] = {
        {0, 1, 0, true},   // the first refresh
        {0, 1, 0, false},  // not drawn again: the same picture
        {0, 1, 9, true},   // its colours fade
        {3, 2, 9, true},   // a new drawing
        {3, 2, 9, false},  //
        {5, 2, 9, false},  // drawn anew, yet the same pixels
    };
    host::FrameMailbox mailbox;
    emu::Frame shown;
    for (uint64_t i = 0; i < std::size(steps); ++i) {
        const auto& s = steps[i];
        mailbox.put(refresh(i, s.drawn, s.pixel, s.red));
        EXPECT_EQ(mailbox.take(refresh(i, 0, 0, 0).time, &shown), s.taken) << i;
        EXPECT_EQ(shown.number, i) << i;
        EXPECT_EQ(shown.pixels, std::vector<uint8_t>(8, s.pixel)) << i;
        EXPECT_EQ(shown.palette[0], s.red) << i;
    }
}

}  // namespace
