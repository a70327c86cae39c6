/*
 * Collects timed register writes and turns them into the bytes of a VGM file. Times become sample
 * numbers as they are stored; finish then replays the entries with the waits between them and
 * fills in the header last, when the size and total are known.
 */
#include "host/vgm_write.h"

#include <cstdio>

namespace host {
namespace {

void put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

constexpr size_t kHeaderSize = 0x80;
constexpr uint32_t kVersion = 0x151;  // the first version with the YM3812 clock at 50h

}  // namespace

uint64_t vgm_sample_at(uint64_t t) {
    // 128-bit product: virtual days of nanoseconds overflow 64 bits times 44100.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t) * VgmLog::kVgmRate / 1000000000u);
}

void VgmLog::write(Nanos t, uint8_t reg, uint8_t value) {
    entries_.push_back({vgm_sample_at(t), reg, value});
    ++writes_;
}

// Moves *at forward to `sample`; writes that share a sample get no wait between them. A gap of
// 70000 becomes 61h FFh FFh for 65535 samples, then 61h 71h 11h for the other 4465.
void VgmLog::wait_until(std::vector<uint8_t>& out, uint64_t* at, uint64_t sample) const {
    while (sample > *at) {
        uint64_t gap = sample - *at;
        if (gap <= 16) {
            out.push_back(static_cast<uint8_t>(0x70 + gap - 1));  // wait 1-16 samples
            *at += gap;
        } else {
            uint16_t n = gap > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(gap);
            out.push_back(0x61);
            out.push_back(static_cast<uint8_t>(n));
            out.push_back(static_cast<uint8_t>(n >> 8));
            *at += n;
        }
    }
}

std::vector<uint8_t> VgmLog::finish(Nanos end) const {
    std::vector<uint8_t> out(kHeaderSize, 0);
    out[0] = 'V';
    out[1] = 'g';
    out[2] = 'm';
    out[3] = ' ';
    uint64_t at = 0;
    for (const Entry& e : entries_) {
        wait_until(out, &at, e.sample);
        out.push_back(0x5A);  // YM3812 write: register, value
        out.push_back(e.reg);
        out.push_back(e.value);
    }
    uint64_t last = vgm_sample_at(end);
    if (last > at) wait_until(out, &at, last);
    out.push_back(0x66);  // end of sound data
    // Header offsets count from their own field, not from the file's start: the data offset is 80h
    // - 34h = 4Ch.
    put32(out, 0x04, static_cast<uint32_t>(out.size() - 0x04));  // EOF offset
    put32(out, 0x08, kVersion);
    put32(out, 0x18, static_cast<uint32_t>(at));                  // total samples
    put32(out, 0x34, static_cast<uint32_t>(kHeaderSize - 0x34));  // data offset
    put32(out, 0x50, kYm3812Clock);
    return out;
}

bool vgm_save(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    ok = std::fclose(file) == 0 && ok;
    // A partly written file is removed rather than left looking complete.
    if (!ok) std::remove(path.c_str());
    return ok;
}

}  // namespace host
