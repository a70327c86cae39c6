// Rhythm mode (BDh bit 5): channels 6-8 play five drums, each heard at twice an
// operator's level.
//
//   bass drum  channel 6, both operators as a channel; with the additive connection only
//              the carrier is heard
//   hi-hat     channel 7 modulator   phase from both cymbal-pair phases and the noise
//   snare      channel 7 carrier     phase from the hi-hat's phase bit 8 and the noise
//   tom-tom    channel 8 modulator   a plain operator at its own phase
//   cymbal     channel 8 carrier     phase from both cymbal-pair phases
//
// The four operators of channels 7 and 8 hear no modulation and no feedback; each keeps
// its own envelope, level, tremolo and waveform, and its phase runs as usual.
#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_envelope.h"
#include "pc/emu/opl2/opl2_operator.h"

namespace emu::opl2 {
namespace {

constexpr int kHiHat = 13, kTomTom = 14, kSnare = 16, kCymbal = 17;

uint32_t bit(uint32_t value, int n) { return (value >> n) & 1; }

}  // namespace

int32_t Core::rhythm_channels(const Tables& t, const SampleClock& clock) {
    int32_t modulator = 0;
    const int32_t bass = channel_operators(6, t, clock, modulator);

    Operator& hihat = operators_[kHiHat];
    Operator& snare = operators_[kSnare];
    Operator& tom = operators_[kTomTom];
    Operator& cymbal = operators_[kCymbal];
    for (Operator* op : {&hihat, &tom, &snare, &cymbal})
        envelope_step(*op, op->key || op->rhythm_key || csm_pulse_, clock.counter_zeros);
    const uint32_t a = operator_advance(hihat, clock.vibrato);
    const uint32_t tom_phase = operator_advance(tom, clock.vibrato);
    operator_advance(snare, clock.vibrato);
    const uint32_t c = operator_advance(cymbal, clock.vibrato);

    // The hi-hat and cymbal share a square-ish phase built from bits of both phases.
    const uint32_t x = (bit(a, 2) ^ bit(a, 7)) | (bit(a, 3) ^ bit(c, 5)) | (bit(c, 3) ^ bit(c, 5));
    const uint32_t hihat_phase = (x << 9) | ((x ^ clock.noise) ? 0xD0 : 0x34);
    const uint32_t snare_phase = (bit(a, 8) << 9) | ((bit(a, 8) ^ clock.noise) << 8);
    const uint32_t cymbal_phase = (x << 9) | 0x100;

    const int32_t drums = operator_output(hihat, t, hihat_phase, clock.tremolo) +
                          operator_output(snare, t, snare_phase, clock.tremolo) +
                          operator_output(tom, t, tom_phase, clock.tremolo) +
                          operator_output(cymbal, t, cymbal_phase, clock.tremolo);
    return 2 * (bass + drums);
}

// Bits 4-0 of BDh key the bass drum (both operators of channel 6), snare, tom-tom,
// cymbal and hi-hat; they count only in rhythm mode, OR-ed with the channels' KEY-ON.
void Core::write_rhythm_keys() {
    const uint8_t keys = rhythm_ ? registers_[0xBD] : 0;
    operators_[12].rhythm_key = keys & 0x10;
    operators_[15].rhythm_key = keys & 0x10;
    operators_[kSnare].rhythm_key = keys & 0x08;
    operators_[kTomTom].rhythm_key = keys & 0x04;
    operators_[kCymbal].rhythm_key = keys & 0x02;
    operators_[kHiHat].rhythm_key = keys & 0x01;
}

}  // namespace emu::opl2
