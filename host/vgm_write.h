// VGM logs of the OPL2: every register write with its time, for VGM players.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

class VgmLog {
public:
    using Nanos = uint64_t;
    static constexpr uint32_t kVgmRate = 44100;     // VGM counts time in 44.1 kHz samples
    static constexpr uint32_t kYm3812Clock = 3579545;

    // A register write at virtual time `t` (non-decreasing from call to call).
    void write(Nanos t, uint8_t reg, uint8_t value);
    // The finished file: header (version 1.51, YM3812 clock), the commands, and the
    // wait up to `end` before the end-of-data command.
    std::vector<uint8_t> finish(Nanos end) const;
    uint64_t writes() const { return writes_; }

private:
    void wait_until(std::vector<uint8_t>& out, uint64_t* at, uint64_t sample) const;

    struct Entry {
        uint64_t sample;
        uint8_t reg;
        uint8_t value;
    };
    std::vector<Entry> entries_;
    uint64_t writes_ = 0;
};

// The VGM sample at virtual time `t`.
uint64_t vgm_sample_at(uint64_t t);

bool vgm_save(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace host
