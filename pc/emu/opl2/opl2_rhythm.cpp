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

void Core::rhythm_block(const Tables& t, const BlockClock& clock, int32_t* mix) {
    Operator bass_mod = operators_[12], bass_car = operators_[15];
    Operator hihat = operators_[kHiHat], snare = operators_[kSnare];
    Operator tom = operators_[kTomTom], cymbal = operators_[kCymbal];
    const ChannelRouting bass = routing(6, bass_mod, bass_car, t);
    const int16_t* output = t.output.data();
    const uint16_t* hihat_wave = t.waveform[hihat.waveform].data();
    const uint16_t* snare_wave = t.waveform[snare.waveform].data();
    const uint16_t* tom_wave = t.waveform[tom.waveform].data();
    const uint16_t* cymbal_wave = t.waveform[cymbal.waveform].data();
    int32_t previous[2] = {channels_[6].previous[0], channels_[6].previous[1]};
    for (size_t n = 0; n < clock.count; ++n) {
        int32_t modulator = 0;
        const int32_t bass_drum = channel_sample(bass_mod, bass_car, previous, bass, clock, n, modulator);

        const bool csm = clock.csm[n];
        for (Operator* op : {&hihat, &tom, &snare, &cymbal})
            envelope_step(*op, op->key || op->rhythm_key || csm, clock.counter_zeros[n]);
        const uint8_t vibrato = clock.vibrato[n];
        const uint32_t a = operator_advance(hihat, vibrato);
        const uint32_t tom_phase = operator_advance(tom, vibrato);
        operator_advance(snare, vibrato);
        const uint32_t c = operator_advance(cymbal, vibrato);

        // The hi-hat and cymbal share a square-ish phase built from bits of both phases.
        const uint32_t noise = clock.noise[n];
        const uint32_t x = (bit(a, 2) ^ bit(a, 7)) | (bit(a, 3) ^ bit(c, 5)) | (bit(c, 3) ^ bit(c, 5));
        const uint32_t hihat_phase = (x << 9) | ((x ^ noise) ? 0xD0 : 0x34);
        const uint32_t snare_phase = (bit(a, 8) << 9) | ((bit(a, 8) ^ noise) << 8);
        const uint32_t cymbal_phase = (x << 9) | 0x100;

        const uint16_t tremolo = clock.tremolo[n];
        const auto heard = [&](const Operator& op, const uint16_t* wave, uint32_t phase) {
            return operator_output(output, wave, phase, operator_attenuation(op, tremolo));
        };
        const int32_t drums = heard(hihat, hihat_wave, hihat_phase) + heard(snare, snare_wave, snare_phase) +
                              heard(tom, tom_wave, tom_phase) + heard(cymbal, cymbal_wave, cymbal_phase);
        mix[n] += 2 * (bass_drum + drums);
    }
    operators_[12] = bass_mod;
    operators_[15] = bass_car;
    operators_[kHiHat] = hihat;
    operators_[kSnare] = snare;
    operators_[kTomTom] = tom;
    operators_[kCymbal] = cymbal;
    channels_[6].previous[0] = previous[0];
    channels_[6].previous[1] = previous[1];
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
