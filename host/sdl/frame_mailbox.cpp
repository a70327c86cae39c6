#include "host/sdl/frame_mailbox.h"

#include "host/core/present_pick.h"

namespace host {

void FrameMailbox::put(const emu::Frame& frame) {
    std::lock_guard<std::mutex> guard(lock_);
    emu::Frame& slot = ring_[next_];
    // Assigning keeps the slot's pixel buffer: no allocation once every slot has one.
    slot = frame;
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
    const bool same = out->width == frame.width && out->height == frame.height && out->pixels == frame.pixels &&
                      out->palette == frame.palette;
    *out = frame;  // its number and time, for the screenshot
    return !same;
}

}  // namespace host
