// The refreshes the emulation thread hands to the window thread: the last few with
// their virtual times, so that each display refresh can show the one that was on the
// emulated screen at its moment (present_pick).
#pragma once

#include <array>
#include <cstddef>
#include <mutex>

#include "pc/emu/machine.h"

namespace host {

class FrameMailbox {
public:
    // The emulation thread, at every refresh.
    void put(const emu::Frame& frame);
    // The window thread: the refresh on screen at virtual time `at` into `out`, unless
    // none is at hand yet or it looks as `out` does already (the same picture and
    // colours: a still screen is not presented again); true when `out` changed.
    bool take(emu::Nanos at, emu::Frame* out);

private:
    static constexpr size_t kKept = 6;  // about 86 ms of refreshes: a grant ahead and the one on screen
    std::mutex lock_;
    std::array<emu::Frame, kKept> ring_;
    size_t count_ = 0;  // refreshes put so far, up to kKept
    size_t next_ = 0;   // the slot the next one goes into
};

}  // namespace host
