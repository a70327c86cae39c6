/*
 * Keeps two running CRC-32s, one over a record for each frame in the window and one over the
 * sound's bytes, and prints them as JSON. Frames are chosen by their time, sound by counting
 * samples, so sound must arrive in order without gaps. json() changes nothing and gives the state
 * so far.
 */
#include "web/show_digest.h"

#include <cstdio>

namespace web {
namespace {

constexpr uint64_t kSampleRate = 49716;

std::array<uint32_t, 256> crc_table() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

template <typename T>
void put_le(std::vector<uint8_t>* out, T value, int bytes) {
    // Goes through 64 bits so that shifts up to 56 are defined for narrow types too.
    for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i)));
}

std::string hex(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

}  // namespace

// The CRC-32 of zlib and PNG (reflected polynomial EDB88320h).
uint32_t crc32_update(uint32_t crc, const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = crc_table();
    // Inverting on entry and exit lets a result be passed back in to continue over more data; a
    // fresh CRC starts from 0.
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The division rounds down: 500 us give 500 * 49716 / 1000000 = 24 samples.
ShowDigest::ShowDigest(uint64_t window_us, uint64_t from_us)
    : window_us_(window_us), from_us_(from_us), window_samples_(window_us * kSampleRate / 1000000) {}

void ShowDigest::frame(uint64_t number, uint64_t time_us, uint8_t mode, int width, int height, const uint8_t* pixels,
                       const std::array<uint8_t, 768>& palette) {
    // Times are unsigned, so an early frame needs its own test before the subtraction could wrap.
    if (time_us < from_us_ || time_us - from_us_ >= window_us_) return;
    uint32_t crc = crc32_update(0, pixels, static_cast<size_t>(width) * static_cast<size_t>(height));
    // Continuing from the pixels' CRC makes a palette change count even when the indices stay the
    // same.
    crc = crc32_update(crc, palette.data(), palette.size());
    std::vector<uint8_t> record;
    put_le(&record, number, 4);
    put_le(&record, time_us, 8);
    put_le(&record, mode, 1);
    put_le(&record, width, 2);
    put_le(&record, height, 2);
    put_le(&record, crc, 4);
    frames_crc_ = crc32_update(frames_crc_, record.data(), record.size());
    frame_crcs_.push_back(crc);
    ++frames_;
}

void ShowDigest::sound(const int16_t* samples, size_t count) {
    // A block that crosses the window's end is cut there, so samples_ stops exactly at
    // window_samples_.
    for (size_t i = 0; i < count && samples_ < window_samples_; ++i, ++samples_) {
        uint8_t bytes[2] = {static_cast<uint8_t>(samples[i] & 0xFF), static_cast<uint8_t>((samples[i] >> 8) & 0xFF)};
        sound_crc_ = crc32_update(sound_crc_, bytes, 2);
    }
}

// Depends on sound alone; an empty window is complete at once.
bool ShowDigest::complete() const { return samples_ >= window_samples_; }

std::string ShowDigest::json() const {
    std::string text = "{\"frames\":" + std::to_string(frames_) + ",\"framesCrc\":\"" + hex(frames_crc_) +
                       "\",\"samples\":" + std::to_string(samples_) + ",\"soundCrc\":\"" + hex(sound_crc_) +
                       "\",\"frameCrcs\":[";
    for (size_t i = 0; i < frame_crcs_.size(); ++i) text += (i ? ",\"" : "\"") + hex(frame_crcs_[i]) + "\"";
    return text + "]}";
}

}  // namespace web
