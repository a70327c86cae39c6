// How much sound waits between the emulated card and the audio device, kept as small as
// the device allows: the newest block of samples arrives every 5 ms of virtual time, the
// device takes a period's worth at each callback, and the queue must hold one period at
// every callback or it runs dry (a click). The cushion watches the least the queue held
// before a callback over a window of callbacks and trims it by single samples (an
// inaudible step) to a period plus a small margin. From a sample's time to its sound that
// gives two periods, the 5 ms of a block, the margin and the blocks' lateness: under
// 30 ms at 512 frames of 48 kHz with blocks up to 2 ms late. Blocks that come several at
// once, made ahead of their time (the machine runs a grant ahead of the clock), change
// nothing of that: the least the queue holds is then the wait just before a burst. A machine so busy that the
// queue runs dry anyway gets a margin 1 ms wider each time (up to 10 ms), which narrows
// again by 0.5 ms after each 30 s without.
#pragma once

#include <cstddef>
#include <cstdint>

namespace host {

class AudioCushion {
public:
    // `period`, the margin and `burst` (the most sound that comes at once, ahead of its
    // time) in source samples (49,716 Hz).
    AudioCushion(uint32_t period, uint32_t margin, uint32_t burst);

    // In the device callback: `queued` samples wait before it takes its period.
    void before_pull(int64_t queued);

    // What to do with the next block of `count` samples when `queued` already wait.
    struct Plan {
        uint32_t silence = 0;  // samples of silence to put first (start, after running dry)
        int adjust = 0;        // -1 drop one sample of the block, +1 repeat one
        bool drop = false;     // leave the block out: far too much waits already
    };
    Plan plan(int64_t queued, size_t count);

    uint32_t period() const { return period_; }
    // The queue wanted before each callback: a period and the margin.
    uint32_t wanted() const { return period_ + margin_; }

private:
    uint32_t period_, margin_;
    const uint32_t burst_;
    const uint32_t least_margin_;
    int calm_ = 0;  // callbacks since the queue last ran dry
    bool started_ = false;
    bool ran_dry_ = false;
    int callbacks_ = 0;
    int64_t least_ = INT64_MAX;  // least queue before a callback in this window, as if
                                 // none of the window's samples had been dropped
    int64_t excess_ = 0;         // samples still to drop (or, below 0, to repeat)
    int64_t dropped_ = 0;        // net samples dropped in this window (repeats count -1)
};

// The margin for a source whose sound comes `burst` samples at once, in samples: 1.5 ms
// for one block at a time. Bursts need 3.5 ms: the callbacks see the queue's low point,
// just before a burst, only at some phases of the two clocks (they beat slowly), so the
// least a window saw is often above the true one.
uint32_t cushion_margin(uint32_t burst);

}  // namespace host
