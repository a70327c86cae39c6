// The channels over a block of samples, in passes that keep each loop short: envelopes
// and phases, the modulators, the carriers. A channel whose operators are released to
// silence is skipped (its phases still move).
#include <algorithm>
#include <bit>

#include "pc/emu/opl2/opl2_core.h"
#include "pc/emu/opl2/opl2_envelope.h"
#include "pc/emu/opl2/opl2_operator.h"
#include "pc/emu/opl2/opl2_tables.h"

namespace emu::opl2 {

ChannelRouting Core::routing(int ch, const Operator& mod, const Operator& car, const Tables& t) const {
    const Channel& c = channels_[ch];
    return ChannelRouting{c.feedback_mask,
                          c.modulation_mask,
                          c.feedback_shift,
                          mod.key || mod.rhythm_key,
                          car.key || car.rhythm_key,
                          t.waveform[mod.waveform].data(),
                          t.waveform[car.waveform].data(),
                          t.output.data()};
}

namespace {

// One operator's phase and attenuation for each sample of a block.
struct OperatorBlock {
    uint16_t phase[BlockClock::kSize];        // 10-bit, after the sample's advance
    uint16_t attenuation[BlockClock::kSize];  // see operator_attenuation
};

// The phases of samples `from` to `to` at one step: each is the start plus a multiple of
// it (the 32-bit sum wraps at a multiple of the 19-bit phase's), so the samples do not
// wait on each other.
uint32_t phase_run(uint32_t p, uint32_t step, size_t from, size_t to, uint16_t* phase) {
    for (size_t n = from; n < to; ++n)
        phase[n] = static_cast<uint16_t>(((p + static_cast<uint32_t>(n + 1 - from) * step) & kPhaseMask) >> 9);
    return (p + static_cast<uint32_t>(to - from) * step) & kPhaseMask;
}

// The phases of the block. The vibrato moves the step only every 1024 samples, so a block
// has at most two steps: one run for each.
void phase_block(Operator& op, const BlockClock& clock, uint16_t* phase) {
    if (!op.vibrato) {
        op.phase = phase_run(op.phase, op.increment[0], 0, clock.count, phase);
        return;
    }
    const size_t split = clock.vibrato_split;
    uint32_t p = phase_run(op.phase, op.increment[clock.vibrato[0]], 0, split, phase);
    if (split < clock.count) p = phase_run(p, op.increment[clock.vibrato[split]], split, clock.count, phase);
    op.phase = p;
}

// Samples `from` to `to` at a held level: only the tremolo varies.
void envelope_held(const Operator& op, const BlockClock& clock, size_t from, size_t to, uint16_t* attenuation) {
    const int level = op.level;
    if (level >= 511) {
        std::fill(attenuation + from, attenuation + to, kInaudible);
        return;
    }
    const int base = level + op.level_offset;
    const uint16_t mask = op.tremolo_mask;
    for (size_t n = from; n < to; ++n) {
        const int att = base + (clock.tremolo[n] & mask);
        attenuation[n] = static_cast<uint16_t>((att > 511 ? 511 : att) << 3);
    }
}

// The first sample from `n` on that may step a rate whose steps fall on the counter zero
// counts of `zeros`: one with at least the lowest of them, so a multiple of 2 to its power.
size_t envelope_next(const BlockClock& clock, size_t n, uint16_t zeros) {
    if (zeros == 0) return clock.count;
    const uint64_t align = uint64_t{1} << std::countr_zero(zeros);
    return n + static_cast<size_t>((align - ((clock.first + n) & (align - 1))) & (align - 1));
}

// The envelope over samples 1 on of a block with no CSM pulse. The first sample has
// settled the key and every change of state the level allows, so a sample whose step
// size is 0 leaves the envelope as it is: only the samples that step run it, and the
// runs between them are held levels. Slow rates step on samples with many counter zeros,
// so only those samples are looked at.
void envelope_stepping(Operator& op, bool key, const BlockClock& clock, uint16_t* attenuation) {
    uint8_t rate = op.rate[static_cast<int>(op.state)];
    size_t from = 1;
    for (size_t n = envelope_next(clock, 1, kEnvelopeStepZeros[rate]); n < clock.count;
         n = envelope_next(clock, n + 1, kEnvelopeStepZeros[rate])) {
        if (kEnvelopeSteps[rate][clock.counter_zeros[n]] == 0) continue;
        envelope_held(op, clock, from, n, attenuation);
        envelope_step(op, key, clock.counter_zeros[n]);
        rate = op.rate[static_cast<int>(op.state)];
        from = n;
    }
    envelope_held(op, clock, from, clock.count, attenuation);
}

// The envelope over the block. After the first sample (which sees a key change) the level
// can only move on the samples whose counter zeros step the current rate: with none of
// them in the block, and no CSM pulse, it holds and only the tremolo varies.
void envelope_block(Operator& op, bool key, const BlockClock& clock, uint16_t* attenuation) {
    envelope_step(op, key || clock.csm[0], clock.counter_zeros[0]);
    attenuation[0] = operator_attenuation(op, clock.tremolo[0]);
    const uint8_t rate = op.rate[static_cast<int>(op.state)];
    if (!clock.any_csm && (kEnvelopeStepZeros[rate] & clock.zeros_after_first) == 0) {
        envelope_held(op, clock, 1, clock.count, attenuation);
        return;
    }
    if (clock.any_csm) {
        for (size_t n = 1; n < clock.count; ++n) {
            envelope_step(op, key || clock.csm[n], clock.counter_zeros[n]);
            attenuation[n] = operator_attenuation(op, clock.tremolo[n]);
        }
        return;
    }
    envelope_stepping(op, key, clock, attenuation);
}

// One channel's work for a block. `heard[n + 1]` is the modulator's output at sample n,
// `heard[0]` its output before the block.
struct ChannelWork {
    OperatorBlock mod, car;
    int32_t heard[BlockClock::kSize + 1];
    int32_t before;  // the modulator's output before heard[0], for its feedback
};

// Modulators that feed back on themselves: each sample's output waits on the last two.
// `N` of them at a time (up to four), so that their waits overlap.
template <int N>
void feedback_loops(ChannelWork* const* work, const ChannelRouting* const* routes, const int16_t* output,
                    size_t count) {
    const uint16_t* phase[N];
    const uint16_t* attenuation[N];
    const uint16_t* wave[N];
    int32_t* heard[N];
    int32_t last[N], before[N];
    uint8_t shift[N];
    for (int j = 0; j < N; ++j) {
        phase[j] = work[j]->mod.phase;
        attenuation[j] = work[j]->mod.attenuation;
        wave[j] = routes[j]->mod_wave;
        heard[j] = work[j]->heard;
        last[j] = work[j]->heard[0];
        before[j] = work[j]->before;
        shift[j] = routes[j]->feedback_shift;
    }
    for (size_t n = 0; n < count; ++n) {
        for (int j = 0; j < N; ++j) {
            const uint32_t feedback = static_cast<uint32_t>((last[j] + before[j]) >> shift[j]);
            const int32_t out = operator_output(output, wave[j], phase[j][n] + feedback, attenuation[j][n]);
            heard[j][n + 1] = out;
            before[j] = last[j];
            last[j] = out;
        }
    }
}

}  // namespace

// CSM key pulses reset the phases mid-block: one sample at a time, every step in turn.
void Core::channel_by_sample(int ch, const ChannelRouting& r, const BlockClock& clock, int32_t* mix) {
    Channel& c = channels_[ch];
    Operator& mod = operators_[kChannelSlots[ch].modulator];
    Operator& car = operators_[kChannelSlots[ch].carrier];
    for (size_t n = 0; n < clock.count; ++n) {
        int32_t m = 0;
        const int32_t k = channel_sample(mod, car, c.previous, r, clock, n, m);
        mix[n] += k + (m & c.output_mask);
    }
}

// The melodic channels 0 to `last - 1`, in passes over the block: each operator's
// attenuations and phases, the modulators' outputs, then the carriers into the mix. An
// idle channel only moves its phases; its feedback history fills with the silence. So
// does an idle operator of a sounding channel: without a CSM pulse it stays at the
// bottom all block, and gives 0 whatever its phase and modulation.
void Core::melodic_blocks(int last, const Tables& t, const BlockClock& clock, int32_t* mix) {
    int active[9];
    ChannelRouting routes[9];
    int count = 0;
    last = std::min(last, 9);
    for (int ch = 0; ch < last; ++ch) {
        Channel& c = channels_[ch];
        Operator& mod = operators_[kChannelSlots[ch].modulator];
        Operator& car = operators_[kChannelSlots[ch].carrier];
        if (csm_ || !operator_idle(mod) || !operator_idle(car)) {
            routes[count] = routing(ch, mod, car, t);
            active[count++] = ch;
            continue;
        }
        operator_skip(mod, clock);
        operator_skip(car, clock);
        c.previous[1] = clock.count >= 2 ? 0 : c.previous[0];
        c.previous[0] = 0;
    }
    if (clock.any_csm) {
        for (int i = 0; i < count; ++i) channel_by_sample(active[i], routes[i], clock, mix);
        return;
    }

    ChannelWork work[9];
    bool car_silent[9];
    ChannelWork* looped[9];
    const ChannelRouting* looped_routes[9];
    int loops = 0;
    const int16_t* output = t.output.data();
    const size_t samples = clock.count;
    for (int i = 0; i < count; ++i) {
        const int ch = active[i];
        Operator& mod = operators_[kChannelSlots[ch].modulator];
        Operator& car = operators_[kChannelSlots[ch].carrier];
        ChannelWork& w = work[i];
        w.heard[0] = channels_[ch].previous[0];
        w.before = channels_[ch].previous[1];
        car_silent[i] = operator_idle(car);
        if (car_silent[i]) {
            operator_skip(car, clock);
        } else {
            envelope_block(car, routes[i].car_key, clock, w.car.attenuation);
            phase_block(car, clock, w.car.phase);
        }
        if (operator_idle(mod)) {
            operator_skip(mod, clock);
            std::fill_n(w.heard + 1, samples, 0);
            continue;
        }
        envelope_block(mod, routes[i].mod_key, clock, w.mod.attenuation);
        phase_block(mod, clock, w.mod.phase);
        if (routes[i].feedback_mask) {
            looped[loops] = &w;
            looped_routes[loops++] = &routes[i];
        } else {
            for (size_t n = 0; n < samples; ++n)
                w.heard[n + 1] = operator_output(output, routes[i].mod_wave, w.mod.phase[n], w.mod.attenuation[n]);
        }
    }
    int done = 0;
    for (; loops - done >= 4; done += 4) feedback_loops<4>(looped + done, looped_routes + done, output, samples);
    if (loops - done == 3) feedback_loops<3>(looped + done, looped_routes + done, output, samples);
    if (loops - done == 2) feedback_loops<2>(looped + done, looped_routes + done, output, samples);
    if (loops - done == 1) feedback_loops<1>(looped + done, looped_routes + done, output, samples);

    for (int i = 0; i < count; ++i) {
        Channel& c = channels_[active[i]];
        const ChannelWork& w = work[i];
        const uint16_t* wave = routes[i].car_wave;
        const int32_t modulation_mask = routes[i].modulation_mask, output_mask = c.output_mask;
        if (car_silent[i]) {
            if (output_mask)
                for (size_t n = 0; n < samples; ++n) mix[n] += w.heard[n + 1];
        } else {
            for (size_t n = 0; n < samples; ++n) {
                // The carrier hears the modulator's output of the previous sample.
                const uint32_t modulation = static_cast<uint32_t>(w.heard[n] & modulation_mask);
                const int32_t out = operator_output(output, wave, w.car.phase[n] + modulation, w.car.attenuation[n]);
                mix[n] += out + (w.heard[n + 1] & output_mask);
            }
        }
        c.previous[0] = w.heard[samples];
        c.previous[1] = w.heard[samples - 1];
    }
}

}  // namespace emu::opl2
