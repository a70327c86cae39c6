/*
 * Converts between sample rates with a fractional play position that moves through a buffer of
 * source samples. push() appends, pull() interpolates at the position and then discards what it
 * has passed.
 */
#include "host/sdl/audio_resample.h"

#include <algorithm>
#include <cmath>

namespace host {

Resampler::Resampler(uint32_t source_rate, uint32_t device_rate)
    : held_(1, 0), step_(double(source_rate) / double(device_rate)) {}

void Resampler::push(const int16_t* samples, size_t count) { held_.insert(held_.end(), samples, samples + count); }

int64_t Resampler::queued() const { return static_cast<int64_t>(held_.size()) - static_cast<int64_t>(at_); }

size_t Resampler::pull(int16_t* out, size_t frames, int channels, int gain) {
    size_t made = 0;
    for (; made < frames; ++made) {
        const auto i = static_cast<size_t>(at_);
        if (i + 2 >= held_.size()) break;  // the curve needs the two samples after the position
        const double t = at_ - double(i);
        const double x0 = held_[i - 1], x1 = held_[i], x2 = held_[i + 1], x3 = held_[i + 2];
        // At t = 0 this gives x1 and at t = 1 x2, so neighbouring pieces meet. The curve can
        // overshoot its samples, hence the clamp.
        const double y = x1 + 0.5 * t * (x2 - x0 + t * (2 * x0 - 5 * x1 + 4 * x2 - x3 + t * (3 * (x1 - x2) + x3 - x0)));
        const double scaled = std::clamp(std::lround(y) * gain / 256.0, -32768.0, 32767.0);
        for (int c = 0; c < channels; ++c) out[made * channels + c] = static_cast<int16_t>(scaled);
        at_ += step_;
    }
    // Keep one sample before the position for the next curve.
    const auto gone = static_cast<size_t>(at_) - 1;
    // With at_ at 531.7, 530 samples go and at_ becomes 1.7, so held_[i - 1] stays valid.
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(gone));
    at_ -= double(gone);
    return made;
}

}  // namespace host
