// The per-sample signal path: LFOs, envelope, phase, operator, channel, mix, DAC.
#include <bit>

#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_envelope.h"
#include "pc/emu/opl2/opl2_operator.h"
#include "pc/emu/opl2/opl2_tables.h"

namespace emu::opl2 {
namespace {

// Tremolo: a triangle 0..105..1 stepping every 64 samples (3.7 Hz).
uint16_t tremolo_units(uint64_t sample, bool deep) {
    const int pos = static_cast<int>((sample >> 6) % 210);
    const int tri = pos <= 105 ? pos : 210 - pos;
    return static_cast<uint16_t>(deep ? tri >> 2 : tri >> 4);
}

// The noise generator: a 23-bit shift register stepped once a sample, fed back from its
// bits 0 and 14 (right-shift form); bit 0 is the noise bit.
uint32_t noise_step(uint32_t& reg) {
    const uint32_t out = reg & 1;
    reg = (reg >> 1) | (((reg ^ (reg >> 14)) & 1) << 22);
    return out;
}

// The 16-bit sum as the DAC receives it: ten significant bits and an exponent.
int16_t dac(int32_t sum) {
    if (sum > 32767) sum = 32767;
    if (sum < -32768) sum = -32768;
    const uint32_t magnitude = static_cast<uint32_t>(sum ^ (sum >> 31));
    const int width = std::bit_width(magnitude);
    const int lost = width > 9 ? width - 9 : 0;
    return static_cast<int16_t>((sum >> lost) * (1 << lost));
}

}  // namespace

// Silent means no key anywhere and every envelope released to the bottom: a key-off not
// yet seen by an envelope (state still attack, decay or sustain) still has work to do.
bool Core::silent() const {
    if (csm_ || rhythm_) return false;  // CSM keys from the timer; drums read idle phases
    for (const Operator& op : operators_) {
        if (op.key || op.rhythm_key || op.state != EgState::release || op.level < 511) return false;
    }
    return true;
}

// One two-operator channel: the carrier's output, with the modulator's in `modulator`.
// In FM the modulator's previous output moves the carrier's phase.
int32_t Core::channel_operators(int ch, const Tables& t, const SampleClock& clock, int32_t& modulator) {
    Channel& c = channels_[ch];
    Operator& mod = operators_[kChannelSlots[ch].modulator];
    Operator& car = operators_[kChannelSlots[ch].carrier];
    envelope_step(mod, mod.key || mod.rhythm_key || csm_pulse_, clock.counter_zeros);
    envelope_step(car, car.key || car.rhythm_key || csm_pulse_, clock.counter_zeros);
    const int32_t feedback = ((c.previous[0] + c.previous[1]) >> c.feedback_shift) & c.feedback_mask;
    const uint32_t mod_phase = operator_advance(mod, clock.vibrato);
    const uint32_t car_phase = operator_advance(car, clock.vibrato);
    const int32_t m = operator_output(mod, t, mod_phase + static_cast<uint32_t>(feedback), clock.tremolo);
    // The carrier hears the modulator's output of the previous sample.
    const uint32_t modulation = static_cast<uint32_t>(c.previous[0] & c.modulation_mask);
    const int32_t k = operator_output(car, t, car_phase + modulation, clock.tremolo);
    c.previous[1] = c.previous[0];
    c.previous[0] = m;
    modulator = m;
    return k;
}

// Additive: both operators are heard; FM: the carrier only.
int32_t Core::melodic_channel(int ch, const Tables& t, const SampleClock& clock) {
    int32_t m = 0;
    const int32_t k = channel_operators(ch, t, clock, m);
    return k + (m & channels_[ch].output_mask);
}

int32_t Core::sample_once(const Tables& t) {
    csm_pulse_ = false;
    timers_tick();
    SampleClock clock;
    clock.tremolo = tremolo_units(sample_, deep_tremolo_);
    clock.vibrato = static_cast<uint8_t>((sample_ >> 10) & 7);
    clock.counter_zeros = envelope_counter_zeros(sample_);
    clock.noise = noise_step(noise_);
    int32_t sum = 0;
    const int melodic = rhythm_ ? 6 : 9;
    for (int ch = 0; ch < melodic; ++ch) sum += melodic_channel(ch, t, clock);
    if (rhythm_) sum += rhythm_channels(t, clock);
    ++sample_;
    return sum;
}

// While every operator is released to silence the output is 0 and the phases do not
// matter (the next key-on resets them), so only the counters and timers run.
void Core::generate(int16_t* out, size_t count) {
    if (silent()) {
        for (Channel& c : channels_) c.previous[0] = c.previous[1] = 0;
        for (size_t i = 0; i < count; ++i) {
            timers_tick();
            noise_step(noise_);
            ++sample_;
            if (out) out[i] = 0;
        }
        return;
    }
    const Tables& t = tables();
    for (size_t i = 0; i < count; ++i) {
        const int16_t s = dac(sample_once(t));
        if (out) out[i] = s;
    }
}

}  // namespace emu::opl2
