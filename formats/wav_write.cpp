#include "formats/wav_write.h"

#include <array>

namespace formats {
namespace {

void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void put16(uint8_t* at, uint16_t value) {
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The 44-byte RIFF header of a PCM file with `data_bytes` of samples.
std::array<uint8_t, 44> wav_header(uint32_t rate, uint32_t data_bytes) {
    std::array<uint8_t, 44> h{};
    const char* tags[] = {"RIFF", "WAVE", "fmt ", "data"};
    const int at[] = {0, 8, 12, 36};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) h[at[i] + j] = static_cast<uint8_t>(tags[i][j]);
    put32(&h[4], 36 + data_bytes);
    put32(&h[16], 16);  // fmt chunk size
    put16(&h[20], 1);   // PCM
    put16(&h[22], 1);   // mono
    put32(&h[24], rate);
    put32(&h[28], rate * 2);  // bytes a second
    put16(&h[32], 2);         // bytes a frame
    put16(&h[34], 16);        // bits a sample
    put32(&h[40], data_bytes);
    return h;
}

}  // namespace

bool WavWriter::open(const std::string& path, uint32_t rate) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return false;
    rate_ = rate;
    samples_ = 0;
    auto header = wav_header(rate, 0);
    return std::fwrite(header.data(), 1, header.size(), file_) == header.size();
}

void WavWriter::write(const int16_t* samples, size_t count) {
    if (!file_) return;
    // Little-endian on disk whatever the host's order.
    uint8_t buffer[4096];
    while (count > 0) {
        size_t n = count < sizeof buffer / 2 ? count : sizeof buffer / 2;
        for (size_t i = 0; i < n; ++i) put16(&buffer[i * 2], static_cast<uint16_t>(samples[i]));
        std::fwrite(buffer, 2, n, file_);
        samples += n;
        count -= n;
        samples_ += n;
    }
}

bool WavWriter::close() {
    if (!file_) return true;
    // RIFF sizes are 32-bit; a longer recording keeps its samples but caps the header.
    uint64_t bytes = samples_ * 2;
    auto header = wav_header(rate_, bytes > 0xFFFFFFD0u ? 0xFFFFFFD0u : static_cast<uint32_t>(bytes));
    bool ok =
        std::fseek(file_, 0, SEEK_SET) == 0 && std::fwrite(header.data(), 1, header.size(), file_) == header.size();
    ok = std::ferror(file_) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
}

WavWriter::~WavWriter() { close(); }

}  // namespace formats
