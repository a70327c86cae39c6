// The card's line output: the chip's DAC signal through the AC coupling of the output,
// a first-order high-pass near 5 Hz. A held level (a note frozen when the registers are
// cleared, the DC of the half-wave waveforms) fades to 0 within about 0.3 s, as on the
// card; music passes unchanged. Integer arithmetic, so every run gives the same samples.
#pragma once

#include <cstddef>
#include <cstdint>

namespace emu::opl2 {

class LineOut {
public:
    // Filters `count` samples in place.
    void process(int16_t* samples, size_t count);

private:
    int64_t level_ = 0;  // the coupling's held level, in 1/65536 of a sample step
};

}  // namespace emu::opl2
