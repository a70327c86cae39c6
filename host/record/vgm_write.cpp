/*
 * Streams OPL2 register writes as VGM commands, each preceded by the waits that bring the log up
 * to its time. Every byte counted and every sample waited goes into running totals, from which the
 * end of the log fills in the header over the blank one. After a failed write nothing more reaches
 * the file.
 */
#include "host/record/vgm_write.h"

#include <array>

namespace host {
namespace {

// Least significant byte first, whatever the host's order: 0x151 becomes 51 01 00 00.
void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

constexpr size_t kHeaderSize = 0x80;
constexpr uint32_t kVersion = 0x151;  // the first version with the YM3812 clock at 50h

}  // namespace

// Rounds down from the absolute time, so rounding errors do not add up over a run; one second
// gives 44100.
uint64_t vgm_sample_at(uint64_t t) {
    // 128-bit product: virtual days of nanoseconds overflow 64 bits times 44100.
    return static_cast<uint64_t>(static_cast<unsigned __int128>(t) * VgmLog::kVgmRate / 1000000000u);
}

VgmLog::VgmLog(std::FILE* file) : file_(file) {
    const std::array<uint8_t, kHeaderSize> blank{};
    put(blank.data(), blank.size());
}

bool VgmLog::put(const uint8_t* bytes, size_t size) {
    if (ok_) ok_ = std::fwrite(bytes, 1, size, file_) == size;
    bytes_ += size;
    return ok_;
}

// Writes nothing when the log has already reached the sample, so several register writes can share
// one.
bool VgmLog::wait_until(uint64_t sample) {
    while (sample > at_) {
        uint64_t gap = sample - at_;
        // Gaps up to 16 fit in one byte, 0x70 to 0x7F. A gap of 70000 takes two three-byte waits,
        // of 65535 and 4465.
        if (gap <= 16) {
            const uint8_t wait = static_cast<uint8_t>(0x70 + gap - 1);  // wait 1-16 samples
            put(&wait, 1);
            at_ += gap;
        } else {
            uint16_t n = gap > 0xFFFF ? 0xFFFF : static_cast<uint16_t>(gap);
            const uint8_t wait[] = {0x61, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
            put(wait, sizeof wait);
            at_ += n;
        }
    }
    return ok_;
}

bool VgmLog::write(Nanos t, uint8_t reg, uint8_t value) {
    ++writes_;
    if (!ok_) return false;
    wait_until(vgm_sample_at(t));
    const uint8_t command[] = {0x5A, reg, value};  // YM3812 write: register, value
    return put(command, sizeof command);
}

bool VgmLog::finish(Nanos end) {
    wait_until(vgm_sample_at(end));
    const uint8_t end_of_data = 0x66;
    put(&end_of_data, 1);
    std::array<uint8_t, kHeaderSize> header{};
    header[0] = 'V';
    header[1] = 'g';
    header[2] = 'm';
    header[3] = ' ';
    // Counted from the field itself: a log of 132 bytes stores 128.
    put32(&header[0x04], static_cast<uint32_t>(bytes_ - 0x04));  // EOF offset
    put32(&header[0x08], kVersion);
    put32(&header[0x18], static_cast<uint32_t>(at_));                 // total samples
    put32(&header[0x34], static_cast<uint32_t>(kHeaderSize - 0x34));  // data offset
    put32(&header[0x50], kYm3812Clock);
    if (ok_) ok_ = std::fseek(file_, 0, SEEK_SET) == 0;
    if (ok_) ok_ = std::fwrite(header.data(), 1, header.size(), file_) == header.size();
    // Seeking also pushes the buffered header out, so an error in writing it can still show in the
    // result.
    if (ok_) ok_ = std::fseek(file_, 0, SEEK_END) == 0;
    return ok_;
}

}  // namespace host
