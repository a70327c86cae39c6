#include "host/sdl/frame_mailbox.h"

#include "host/core/present_pick.h"

namespace host {
namespace {

// `to` becomes `from`; the pixels are copied only when `to` holds another drawing (a
// still screen's are copied once). Assigning keeps the pixel buffer: no allocation once
// it has one.
void frame_assign(emu::Frame& to, const emu::Frame& from) {
    if (to.drawn != from.drawn || to.pixels.size() != from.pixels.size() || to.width != from.width)
        to.pixels = from.pixels;
    to.number = from.number;
    to.time = from.time;
    to.mode = from.mode;
    to.width = from.width;
    to.height = from.height;
    to.palette = from.palette;
    to.drawn = from.drawn;
}

}  // namespace

void FrameMailbox::put(const emu::Frame& frame) {
    std::lock_guard<std::mutex> guard(lock_);
    frame_assign(ring_[next_], frame);
    next_ = (next_ + 1) % kKept;
    if (count_ < kKept) ++count_;
}

bool FrameMailbox::take(emu::Nanos at, emu::Frame* out) {
    std::lock_guard<std::mutex> guard(lock_);
    std::array<emu::Nanos, kKept> times{};
    const size_t oldest = (next_ + kKept - count_) % kKept;
    for (size_t i = 0; i < count_; ++i) times[i] = ring_[(oldest + i) % kKept].time;
    auto pick = present_pick(times.data(), count_, at);
    if (!pick) return false;
    const emu::Frame& frame = ring_[(oldest + *pick) % kKept];
    if (out->width > 0 && out->number == frame.number && out->time == frame.time) return false;
    const bool same = out->width == frame.width && out->height == frame.height && out->palette == frame.palette &&
                      (out->drawn == frame.drawn || out->pixels == frame.pixels);
    frame_assign(*out, frame);  // its number and time, for the screenshot
    return !same;
}

}  // namespace host
