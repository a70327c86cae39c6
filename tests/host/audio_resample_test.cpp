// The window sound's resampler: the chip's 49,716 Hz to a 48 kHz device, tones kept.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "host/sdl/audio_resample.h"

namespace {

constexpr double kSource = 49716, kDevice = 48000;

std::vector<int16_t> tone(double hz, size_t count, double amplitude) {
    std::vector<int16_t> s(count);
    for (size_t n = 0; n < count; ++n)
        s[n] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * n / kSource)));
    return s;
}

// Amplitude of the component at `hz` in mono samples at `rate` (a single DFT bin).
double level(const std::vector<int16_t>& s, double hz, double rate) {
    double re = 0, im = 0;
    for (size_t n = 0; n < s.size(); ++n) {
        re += s[n] * std::cos(2 * std::numbers::pi * hz * n / rate);
        im += s[n] * std::sin(2 * std::numbers::pi * hz * n / rate);
    }
    return 2 * std::hypot(re, im) / s.size();
}

TEST(Resampler, TonesKeepPitchAndLevel) {
    for (const double hz : {100.0, 1000.0, 5000.0}) {
        host::Resampler r(49716, 48000);
        const auto in = tone(hz, 49716, 10000);
        r.push(in.data(), in.size());
        std::vector<int16_t> out(48000);
        const size_t made = r.pull(out.data(), out.size(), 1, 256);
        EXPECT_NEAR(double(made), 48000 - 3, 2) << hz;  // all but the curve's last samples
        out.resize(made);
        EXPECT_NEAR(20 * std::log10(level(out, hz, kDevice) / 10000), 0.0, 0.2) << hz;
        EXPECT_LT(level(out, hz * 1.01, kDevice), 100) << hz;  // the pitch is where it was
    }
}

// A block at a time, as the card hands them over: the same samples as all at once, and
// what waits is counted to the sample.
TEST(Resampler, BlocksGiveTheSameSoundAndACountedQueue) {
    const auto in = tone(440, 4972, 8000);
    host::Resampler whole(49716, 48000), blocks(49716, 48000);
    whole.push(in.data(), in.size());
    std::vector<int16_t> a(4000), b;
    a.resize(whole.pull(a.data(), a.size(), 1, 256));
    for (size_t at = 0; at < in.size(); at += 249) {
        const size_t n = std::min<size_t>(249, in.size() - at);
        blocks.push(in.data() + at, n);
        std::vector<int16_t> part(512);
        part.resize(blocks.pull(part.data(), part.size(), 1, 256));
        b.insert(b.end(), part.begin(), part.end());
    }
    EXPECT_NEAR(double(blocks.queued()), 4972 - b.size() * kSource / kDevice, 3);
    b.resize(std::min(a.size(), b.size()));
    EXPECT_EQ(std::vector<int16_t>(a.begin(), a.begin() + b.size()), b);
}

TEST(Resampler, GainScalesAndEveryChannelGetsTheSample) {
    const auto in = tone(1000, 2000, 12000);
    for (const int gain : {0, 128, 256}) {
        host::Resampler r(49716, 48000);
        r.push(in.data(), in.size());
        std::vector<int16_t> out(2 * 1500);
        const size_t made = r.pull(out.data(), 1500, 2, gain);
        std::vector<int16_t> left;
        for (size_t f = 0; f < made; ++f) {
            EXPECT_EQ(out[2 * f], out[2 * f + 1]);
            left.push_back(out[2 * f]);
        }
        EXPECT_NEAR(level(left, 1000, kDevice), 12000.0 * gain / 256, 60) << gain;
    }
}

}  // namespace
