// The chip's 49,716 Hz samples at the audio device's rate, by four-point (Catmull-Rom)
// interpolation. Holds what has not been played yet, so the amount waiting is known to
// the sample; a library resampler that converts in hidden packets would add its own
// unseen delay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class Resampler {
public:
    Resampler(uint32_t source_rate, uint32_t device_rate);

    void push(const int16_t* samples, size_t count);
    // Source samples not yet played.
    int64_t queued() const;
    // Fills up to `frames` frames of `channels` interleaved samples, scaled by `gain`
    // (256 = unchanged); returns the frames made, fewer when the samples run out.
    size_t pull(int16_t* out, size_t frames, int channels, int gain);

private:
    std::vector<int16_t> held_;  // held_[0] is the sample before the play position
    double step_;                // source samples per device frame
    double at_ = 1.0;            // play position in held_, between held_[1] and held_[2]
};

}  // namespace host
