#include "host/sdl/audio_cushion.h"

#include <algorithm>

namespace host {
namespace {

// Callbacks per window over which the least queue is taken (about 0.3 s at 512 frames),
// and the most a window's measure steers: less than the window has blocks, so the steps
// are done before the next measure.
constexpr int kWindow = 28;
constexpr int64_t kMostSteps = 50;

}  // namespace

uint32_t cushion_margin(uint32_t burst) {
    constexpr uint32_t kRate = 49716, kOneBlock = kRate / 200 + 1;
    return (burst > kOneBlock ? 3500 : 1500) * kRate / 1'000'000;
}

AudioCushion::AudioCushion(uint32_t period, uint32_t margin, uint32_t burst)
    : period_(period), margin_(margin), burst_(burst), least_margin_(margin) {}

void AudioCushion::before_pull(int64_t queued) {
    if (!started_) return;
    // The margin in samples of 1 ms, 10 ms and 0.5 ms at the chip's rate, and 30 s of
    // callbacks (the period is the callback's share of the chip's samples).
    constexpr uint32_t kWiden = 50, kWidest = 500, kNarrow = 25;
    const int calm_callbacks = static_cast<int>(30 * 49716 / period_);
    if (queued < period_) {
        // Once a time: a pause of the machine leaves the queue dry until the sound goes on.
        if (!ran_dry_) margin_ = std::min(margin_ + kWiden, kWidest);
        ran_dry_ = true;
        calm_ = 0;
    } else if (++calm_ >= calm_callbacks) {
        margin_ = std::max(margin_ - std::min(margin_, kNarrow), least_margin_);
        calm_ = 0;
    }
    least_ = std::min(least_, queued + dropped_);
    if (++callbacks_ == kWindow) {
        // The least as it is with every step of the window taken.
        excess_ = std::clamp(least_ - dropped_ - int64_t{wanted()}, -kMostSteps, kMostSteps);
        dropped_ = 0;
        least_ = INT64_MAX;
        callbacks_ = 0;
    }
}

// The least queue of the last window steers: what it held above the wanted level goes a
// sample a block, what it lacked is made up by repeating samples.
AudioCushion::Plan AudioCushion::plan(int64_t queued, size_t count) {
    Plan p;
    if (!started_ || ran_dry_) {
        // With this block, the wanted level: enough for a callback that comes at once.
        p.silence =
            static_cast<uint32_t>(std::max<int64_t>(0, int64_t{wanted()} - queued - static_cast<int64_t>(count)));
        started_ = true;
        ran_dry_ = false;
        least_ = INT64_MAX;
        excess_ = 0;
        dropped_ = 0;
        callbacks_ = 0;
        return p;
    }
    // A burst's last block finds the burst's others waiting: more than that, and 20 ms
    // besides, is a stall caught up.
    if (queued > int64_t{wanted()} + period_ + burst_ + 4 * static_cast<int64_t>(count)) {
        p.drop = true;
        return p;
    }
    if (excess_ != 0) {
        p.adjust = excess_ > 0 ? -1 : +1;
        excess_ += p.adjust;
        dropped_ -= p.adjust;
    }
    return p;
}

}  // namespace host
