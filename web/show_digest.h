// Digests of a run's displayed frames and sound over its first seconds (or all of a
// shorter run; or seconds from a later start, as --at and at= begin there), computed the same way by the page (from the
// machine's frames) and by the native checker (from a headless capture), so that the two can be compared without moving
// pictures around.
//
// Each frame inside the window gives a CRC-32 of its palette indices followed by its
// 768 palette bytes; the frames' digest is the CRC-32 of the records
// (number u32, time in us u64, mode u8, width u16, height u16, frame CRC u32, all
// little-endian) in display order. The sound's digest is the CRC-32 of the first
// window's worth of samples (signed 16-bit little-endian, 49,716 a second).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace web {

uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t size);

class ShowDigest {
public:
    // The window begins `from_us` into the run; the sound passed in must begin there too.
    explicit ShowDigest(uint64_t window_us, uint64_t from_us = 0);

    // Frames before the window's start or at or after its end are left out.
    void frame(uint64_t number, uint64_t time_us, uint8_t mode, int width, int height, const uint8_t* pixels,
               const std::array<uint8_t, 768>& palette);
    // Samples past the window are left out.
    void sound(const int16_t* samples, size_t count);

    bool complete() const;  // every sample of the window has been seen
    uint64_t window_samples() const { return window_samples_; }
    // {"frames":N,"framesCrc":"…","samples":N,"soundCrc":"…","frameCrcs":["…",…]}
    std::string json() const;

private:
    uint64_t window_us_;
    uint64_t from_us_;
    uint64_t window_samples_;
    uint64_t frames_ = 0;
    uint64_t samples_ = 0;
    uint32_t frames_crc_ = 0;
    uint32_t sound_crc_ = 0;
    std::vector<uint32_t> frame_crcs_;
};

}  // namespace web
