// One operator's phase and output, and the per-sample values every operator of a block
// of samples shares. Inline, for the loops of opl2_channels.cpp and opl2_rhythm.cpp.
#pragma once

#include <cstddef>

#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_envelope.h"
#include "pc/emu/opl2/opl2_tables.h"

namespace emu::opl2 {

// What the operators of each sample of a block share: the LFOs, the envelope counter,
// the noise bit and the CSM key pulse. Filled before the operators run.
struct BlockClock {
    static constexpr size_t kSize = 256;  // below the vibrato's 1024-sample step
    size_t count = 0;
    uint64_t first = 0;            // the block's first sample since power-on
    uint16_t tremolo[kSize];       // EG units of the tremolo LFO at its current depth
    uint8_t vibrato[kSize];        // vibrato LFO position 0-7
    uint8_t counter_zeros[kSize];  // see envelope_counter_zeros
    uint8_t noise[kSize];          // the noise generator's output bit
    uint8_t csm[kSize];            // 1 where a CSM key-on pulse falls
    uint32_t vibrato_samples[8];   // samples of the block at each vibrato position
    size_t vibrato_split;          // first sample at the block's second vibrato position, or count
    bool any_csm;                  // a CSM pulse somewhere in the block
    uint16_t zeros_after_first;    // bit z: a sample after the first has z counter zeros
};

constexpr uint32_t kPhaseMask = (1u << 19) - 1;

// The phase moves before the operator reads it: a sample hears the phase of its own time.
inline uint32_t operator_advance(Operator& op, uint8_t vibrato) {
    op.phase = (op.phase + op.increment[vibrato]) & kPhaseMask;
    return op.phase >> 9;
}

// A silent operator's phase over a whole block, as the samples would have moved it.
inline void operator_skip(Operator& op, const BlockClock& clock) {
    uint32_t moved = 0;
    for (int pos = 0; pos < 8; ++pos) moved += clock.vibrato_samples[pos] * op.increment[pos];
    op.phase = (op.phase + moved) & kPhaseMask;
}

// An operator's attenuation for the output table: (envelope + level + tremolo, at most
// 511) times 8, or kInaudible once the envelope is at the bottom.
inline uint16_t operator_attenuation(const Operator& op, uint16_t tremolo) {
    const int att = op.level + op.level_offset + (tremolo & op.tremolo_mask);
    return op.level < 511 ? static_cast<uint16_t>((att > 511 ? 511 : att) << 3) : kInaudible;
}

// exp(logsin(phase) + attenuation) at a 10-bit phase of `wave`: a 13-bit signed value, the
// negative half in one's complement.
inline int32_t operator_output(const int16_t* output, const uint16_t* wave, uint32_t phase, uint16_t attenuation) {
    return output[wave[phase & 1023] + attenuation];
}

// Released to the bottom with no key: the operator neither sounds nor changes.
inline bool operator_idle(const Operator& op) {
    return !op.key && !op.rhythm_key && op.state == EgState::release && op.level == 511;
}

// One sample of a two-operator channel: the carrier's output, the modulator's in
// `modulator`. `previous` holds the modulator's last two outputs: their average is its
// feedback, the last one moves the carrier's phase in FM (`modulation_mask`).
struct ChannelRouting {
    int32_t feedback_mask, modulation_mask;
    uint8_t feedback_shift;
    bool mod_key, car_key;
    const uint16_t *mod_wave, *car_wave;
    const int16_t* output;
};

inline int32_t channel_sample(Operator& mod, Operator& car, int32_t previous[2], const ChannelRouting& r,
                              const BlockClock& clock, size_t n, int32_t& modulator) {
    const bool csm = clock.csm[n];
    envelope_step(mod, r.mod_key || csm, clock.counter_zeros[n]);
    envelope_step(car, r.car_key || csm, clock.counter_zeros[n]);
    const int32_t feedback = ((previous[0] + previous[1]) >> r.feedback_shift) & r.feedback_mask;
    const uint32_t mod_phase = operator_advance(mod, clock.vibrato[n]);
    const uint32_t car_phase = operator_advance(car, clock.vibrato[n]);
    const uint16_t tremolo = clock.tremolo[n];
    const int32_t m = operator_output(r.output, r.mod_wave, mod_phase + static_cast<uint32_t>(feedback),
                                      operator_attenuation(mod, tremolo));
    // The carrier hears the modulator's output of the previous sample.
    const uint32_t modulation = static_cast<uint32_t>(previous[0] & r.modulation_mask);
    const int32_t k = operator_output(r.output, r.car_wave, car_phase + modulation, operator_attenuation(car, tremolo));
    previous[1] = previous[0];
    previous[0] = m;
    modulator = m;
    return k;
}

}  // namespace emu::opl2
