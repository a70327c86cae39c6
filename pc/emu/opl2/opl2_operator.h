// One operator's output and the values every operator of a sample shares. Inline, for
// the sample loops of opl2_generate.cpp and opl2_rhythm.cpp.
#pragma once

#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_tables.h"

namespace emu::opl2 {

// What one sample's operators share: the LFOs, the envelope counter, the noise bit.
struct SampleClock {
    uint16_t tremolo;       // EG units of the tremolo LFO at its current depth
    uint8_t vibrato;        // vibrato LFO position 0-7
    uint8_t counter_zeros;  // see envelope_counter_zeros
    uint32_t noise;         // the noise generator's output bit
};

constexpr uint32_t kPhaseMask = (1u << 19) - 1;

// The phase moves before the operator reads it: a sample hears the phase of its own time.
inline uint32_t operator_advance(Operator& op, uint8_t vibrato) {
    op.phase = (op.phase + op.increment[vibrato]) & kPhaseMask;
    return op.phase >> 9;
}

// exp(logsin(phase) + attenuation) at a 10-bit phase: a 13-bit signed value, the negative
// half in one's complement. A fully released envelope contributes nothing.
inline int32_t operator_output(const Operator& op, const Tables& t, uint32_t phase, uint16_t tremolo) {
    int att = op.level + op.level_offset + (tremolo & op.tremolo_mask);
    if (att > 511) att = 511;
    const uint16_t w = t.waveform[op.waveform][phase & 1023];
    int a = (w & 0x0FFF) + (att << 3);
    if (a > 4095) a = 4095;
    const int32_t magnitude = ((t.exponent[255 - (a & 255)] + 1024) << 1) >> (a >> 8);
    const int32_t sign = -static_cast<int32_t>(w >> 15);
    const int32_t audible = op.level < 511 ? -1 : 0;
    return (magnitude ^ sign) & audible;
}

}  // namespace emu::opl2
