// VGM logs of the OPL2: every register write with its time, for VGM players.
//
// The log streams to its file as the writes come, in constant memory: a blank header
// first, the commands, and at the end the header with the sizes filled in.
#pragma once

#include <cstdint>
#include <cstdio>

namespace host {

class VgmLog {
public:
    using Nanos = uint64_t;
    static constexpr uint32_t kVgmRate = 44100;  // VGM counts time in 44.1 kHz samples
    static constexpr uint32_t kYm3812Clock = 3579545;

    // Writes to `file`, which must be seekable and empty (the log owns it until finish).
    explicit VgmLog(std::FILE* file);
    // A register write at virtual time `t` (non-decreasing from call to call); false
    // once a write to the file has failed (errno tells why).
    bool write(Nanos t, uint8_t reg, uint8_t value);
    // The wait up to `end`, the end-of-data command, and the header (version 1.51,
    // YM3812 clock); false on a write error. The caller flushes and closes the file.
    bool finish(Nanos end);
    uint64_t writes() const { return writes_; }

private:
    bool put(const uint8_t* bytes, size_t size);
    bool wait_until(uint64_t sample);

    std::FILE* file_;
    uint64_t at_ = 0;     // the sample the commands so far reach
    uint64_t bytes_ = 0;  // bytes written, header included
    uint64_t writes_ = 0;
    bool ok_ = true;
};

// The VGM sample at virtual time `t`.
uint64_t vgm_sample_at(uint64_t t);

}  // namespace host
