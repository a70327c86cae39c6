// Synthesis speed: seconds of sound made per second of CPU (the "sound_s" rate).
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/emu/opl2/opl2.h"
#include "pc/emu/opl2/opl2_core.h"

namespace {

constexpr size_t kBlock = 49716 / 10;  // a tenth of a second per iteration

// Nine held FM voices, with feedback, tremolo and vibrato, on different pitches.
void nine_voices(emu::opl2::Core& chip) {
    constexpr uint8_t kOffsets[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
    chip.write(0x01, 0x20);
    chip.write(0xBD, 0xC0);
    for (int ch = 0; ch < 9; ++ch) {
        const uint8_t m = kOffsets[ch], c = m + 3;
        chip.write(0x20 + m, 0xE1);
        chip.write(0x20 + c, 0x61);
        chip.write(0x40 + m, 0x10);
        chip.write(0x40 + c, 0x00);
        chip.write(0x60 + m, 0xF2);
        chip.write(0x60 + c, 0xF2);
        chip.write(0x80 + m, 0x24);
        chip.write(0x80 + c, 0x24);
        chip.write(0xE0 + m, static_cast<uint8_t>(ch & 3));
        chip.write(0xC0 + ch, static_cast<uint8_t>((ch % 7) << 1 | (ch & 1)));
        const int fnumber = 0x16B + 40 * ch;
        chip.write(0xA0 + ch, fnumber & 0xFF);
        chip.write(0xB0 + ch, static_cast<uint8_t>(0x20 | (2 + ch % 4) << 2 | fnumber >> 8));
    }
}

// Seconds of sound made per second of CPU, one block of kBlock samples an iteration.
void count_sound_seconds(benchmark::State& state) {
    state.counters["sound_s"] =
        benchmark::Counter(double(kBlock) / emu::Opl2::kSampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void generate_blocks(benchmark::State& state, emu::opl2::Core& chip) {
    std::vector<int16_t> out(kBlock);
    for (auto _ : state) {
        chip.generate(out.data(), out.size());
        benchmark::DoNotOptimize(out.data());
    }
    count_sound_seconds(state);
}

void BM_NineChannels(benchmark::State& state) {
    emu::opl2::Core chip;
    nine_voices(chip);
    generate_blocks(state, chip);
}
BENCHMARK(BM_NineChannels);

// The same through the bus: a register write every 20 ms as a 50 Hz player makes them.
void BM_NineChannelsThroughTheBus(benchmark::State& state) {
    emu::Opl2 chip;
    emu::opl2::Core setup;
    nine_voices(setup);
    for (int r = 0x01; r < 0xF6; ++r) {
        chip.write_address(0, static_cast<uint8_t>(r));
        chip.write_data(0, setup.reg(static_cast<uint8_t>(r)));
    }
    std::vector<int16_t> out(kBlock);
    emu::Opl2::Nanos t = 0;
    int tick = 0;
    for (auto _ : state) {
        for (int i = 0; i < 5; ++i) {  // 100 ms
            t += 20'000'000;
            chip.write_address(t, 0x43);
            chip.write_data(t, static_cast<uint8_t>(++tick & 0x0F));
        }
        chip.advance_to(t);
        benchmark::DoNotOptimize(chip.drain(out.data(), out.size()));
    }
    count_sound_seconds(state);
}
BENCHMARK(BM_NineChannelsThroughTheBus);

// The nine voices as a tune plays them: no sustain hold, so the envelopes decay, and a
// key-off and key-on every 100 ms, so releases and attacks run as well.
void BM_NineChannelsPlayed(benchmark::State& state) {
    emu::opl2::Core chip;
    nine_voices(chip);
    constexpr uint8_t kOffsets[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};
    for (uint8_t m : kOffsets) {
        chip.write(0x20 + m, 0xC1);
        chip.write(0x23 + m, 0x41);
    }
    std::vector<int16_t> out(kBlock);
    for (auto _ : state) {
        for (int ch = 0; ch < 9; ++ch) chip.write(0xB0 + ch, chip.reg(0xB0 + ch) & 0x1F);
        chip.generate(out.data(), kBlock / 2);
        for (int ch = 0; ch < 9; ++ch) chip.write(0xB0 + ch, chip.reg(0xB0 + ch) | 0x20);
        chip.generate(out.data() + kBlock / 2, kBlock - kBlock / 2);
        benchmark::DoNotOptimize(out.data());
    }
    count_sound_seconds(state);
}
BENCHMARK(BM_NineChannelsPlayed);

void BM_Silence(benchmark::State& state) {
    emu::opl2::Core chip;
    generate_blocks(state, chip);
}
BENCHMARK(BM_Silence);

}  // namespace
