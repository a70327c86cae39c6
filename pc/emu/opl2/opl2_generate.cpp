// The sample loop, a block at a time: LFOs, noise and timers for the block first, then
// the channels over the whole block into a mix (opl2_channels.cpp, opl2_rhythm.cpp), then
// the DAC.
#include <algorithm>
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
        if (!operator_idle(op)) return false;
    }
    return true;
}

// Runs of `step` samples (aligned on the sample count) share one value: `fill` is called
// with each run's first block index, its length and its first sample.
template <typename Fill>
void clock_runs(uint64_t start, size_t count, uint64_t step, Fill fill) {
    for (size_t n = 0; n < count;) {
        const uint64_t s = start + n;
        const size_t run = static_cast<size_t>(std::min<uint64_t>(count - n, step - (s & (step - 1))));
        fill(n, run, s);
        n += run;
    }
}

// The timers run first (they only feed CSM's key pulses), then the shared values; the
// LFOs hold over runs of 64 and 1024 samples, so each run is filled at once.
void Core::clock_block(BlockClock& clock, size_t count) {
    const uint64_t start = sample_;
    clock.count = count;
    clock.first = start;
    clock.any_csm = timers_block(count, clock.csm);
    for (uint32_t& n : clock.vibrato_samples) n = 0;
    clock.vibrato_split = count;
    clock_runs(start, count, 64, [&](size_t n, size_t run, uint64_t s) {
        std::fill_n(clock.tremolo + n, run, tremolo_units(s, deep_tremolo_));
    });
    clock_runs(start, count, 1024, [&](size_t n, size_t run, uint64_t s) {
        const auto pos = static_cast<uint8_t>((s >> 10) & 7);
        std::fill_n(clock.vibrato + n, run, pos);
        clock.vibrato_samples[pos] += static_cast<uint32_t>(run);
        if (n > 0) clock.vibrato_split = n;
    });
    clock.counter_zeros[0] = envelope_counter_zeros(start);
    uint16_t zeros_after_first = 0;
    for (size_t n = 1; n < count; ++n) {
        clock.counter_zeros[n] = envelope_counter_zeros(start + n);
        zeros_after_first |= static_cast<uint16_t>(1u << clock.counter_zeros[n]);
    }
    clock.zeros_after_first = zeros_after_first;
    for (size_t n = 0; n < count; ++n) clock.noise[n] = static_cast<uint8_t>(noise_step(noise_));
    sample_ = start + count;
}

// While every operator is released to silence the output is 0 and the phases do not
// matter (the next key-on resets them), so only the counters and timers run.
void Core::generate(int16_t* out, size_t count) {
    if (silent()) {
        for (Channel& c : channels_) c.previous[0] = c.previous[1] = 0;
        timers_block(count, nullptr);
        for (size_t i = 0; i < count; ++i) noise_step(noise_);
        sample_ += count;
        if (out) std::fill_n(out, count, 0);
        return;
    }
    const Tables& t = tables();
    BlockClock clock;
    int32_t mix[BlockClock::kSize];
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(count - done, BlockClock::kSize);
        clock_block(clock, n);
        std::fill_n(mix, n, 0);
        melodic_blocks(rhythm_ ? 6 : 9, t, clock, mix);
        if (rhythm_) rhythm_block(t, clock, mix);
        if (out) {
            for (size_t i = 0; i < n; ++i) out[done + i] = dac(mix[i]);
        }
        done += n;
    }
}

}  // namespace emu::opl2
