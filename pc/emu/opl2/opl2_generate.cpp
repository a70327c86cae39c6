// The per-sample signal path: LFOs, envelope, phase, operator, channel, mix, DAC.
#include <bit>

#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_envelope.h"
#include "pc/emu/opl2/opl2_tables.h"

namespace emu::opl2 {
namespace {

constexpr uint32_t kPhaseMask = (1u << 19) - 1;

// Tremolo: a triangle 0..105..1 stepping every 64 samples (3.7 Hz).
uint16_t tremolo_units(uint64_t sample, bool deep) {
    const int pos = static_cast<int>((sample >> 6) % 210);
    const int tri = pos <= 105 ? pos : 210 - pos;
    return static_cast<uint16_t>(deep ? tri >> 2 : tri >> 4);
}

// exp(logsin(phase) + attenuation): a 13-bit signed value, the negative half in one's
// complement. A fully released envelope contributes nothing.
int32_t operator_output(const Operator& op, const Tables& t, int32_t modulation, uint16_t tremolo) {
    int att = op.level + op.level_offset + (tremolo & op.tremolo_mask);
    if (att > 511) att = 511;
    const uint32_t p = ((op.phase >> 9) + static_cast<uint32_t>(modulation)) & 1023;
    const uint16_t w = t.waveform[op.waveform][p];
    int a = (w & 0x0FFF) + (att << 3);
    if (a > 4095) a = 4095;
    const int32_t magnitude = ((t.exponent[255 - (a & 255)] + 1024) << 1) >> (a >> 8);
    const int32_t sign = -static_cast<int32_t>(w >> 15);
    const int32_t audible = op.level < 511 ? -1 : 0;
    return (magnitude ^ sign) & audible;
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

bool Core::silent() const {
    for (const Operator& op : operators_) {
        if (op.key || op.level < 511) return false;
    }
    return true;
}

int32_t Core::sample_once(const Tables& t) {
    timers_tick();
    const uint16_t tremolo = tremolo_units(sample_, deep_tremolo_);
    const int vibrato = static_cast<int>((sample_ >> 10) & 7);
    int32_t sum = 0;
    for (int ch = 0; ch < 9; ++ch) {
        Channel& c = channels_[ch];
        Operator& mod = operators_[kChannelSlots[ch].modulator];
        Operator& car = operators_[kChannelSlots[ch].carrier];
        envelope_step(mod, sample_);
        envelope_step(car, sample_);
        const int32_t feedback = ((c.previous[0] + c.previous[1]) >> c.feedback_shift) & c.feedback_mask;
        const int32_t m = operator_output(mod, t, feedback, tremolo);
        // The carrier hears the modulator's output of the previous sample.
        const int32_t k = operator_output(car, t, c.previous[0] & c.modulation_mask, tremolo);
        c.previous[1] = c.previous[0];
        c.previous[0] = m;
        sum += k + (m & c.output_mask);
        mod.phase = (mod.phase + mod.increment[vibrato]) & kPhaseMask;
        car.phase = (car.phase + car.increment[vibrato]) & kPhaseMask;
    }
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
