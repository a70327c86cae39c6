#include "pc/emu/opl2/opl2_tables.h"

#include <cmath>
#include <numbers>

namespace emu::opl2 {
namespace {

Tables build_tables() {
    Tables t{};
    for (int i = 0; i < 256; ++i) {
        const double s = std::sin((i + 0.5) * std::numbers::pi / 512.0);
        t.log_sin[i] = static_cast<uint16_t>(std::lround(-std::log2(s) * 256.0));
        t.exponent[i] = static_cast<uint16_t>(std::lround((std::exp2(i / 256.0) - 1.0) * 1024.0));
    }
    // Phase bit 9 is the half, bit 8 the quarter; the second quarter of each half runs
    // the quarter wave backwards.
    for (int p = 0; p < 1024; ++p) {
        const bool second_half = p & 0x200;
        const bool odd_quarter = p & 0x100;
        const uint16_t mirrored = t.log_sin[odd_quarter ? 255 - (p & 0xFF) : p & 0xFF];
        const uint16_t rising = t.log_sin[p & 0xFF];
        t.waveform[0][p] = mirrored | (second_half ? kNegative : 0);  // sine
        t.waveform[1][p] = second_half ? kMuted : mirrored;           // half sine
        t.waveform[2][p] = mirrored;                                  // absolute sine
        t.waveform[3][p] = odd_quarter ? kMuted : rising;             // pulse sine
    }
    for (int a = 0; a < kNegative; ++a) {
        const int magnitude = a >= 4095 ? 0 : ((t.exponent[255 - (a & 255)] + 1024) << 1) >> (a >> 8);
        t.output[a] = static_cast<int16_t>(magnitude);
        t.output[kNegative + a] = static_cast<int16_t>(~magnitude);
    }
    return t;
}

// Rate 4h + l moves (4 + l) * 2^(h - 15) units a sample on average. Up to h 12 it
// takes single steps: one on each sample whose counter has exactly 12 - h trailing zeros
// (every 2^(13 - h) samples), and l adds the samples with 13 - h zeros (bit 1 of l, half
// as many again) and with 14 - h zeros (bit 0, a quarter). Rates 52-59 step every sample
// by 1 (h 13) or 2 (h 14), doubled on the samples with 0 (bit 1 of l) or 1 (bit 0)
// trailing zeros; rates 60-63 by 4. Rates 0-3 never move.
constexpr uint8_t envelope_step_size(int rate, int zeros) {
    const int h = rate >> 2, l = rate & 3;
    if (h == 0) return 0;
    if (h <= 12) {
        const bool step = zeros == 12 - h || ((l & 2) && zeros == 13 - h) || ((l & 1) && zeros == 14 - h);
        return step ? 1 : 0;
    }
    if (h == 15) return 4;
    const bool larger = ((l & 2) && zeros == 0) || ((l & 1) && zeros == 1);
    return static_cast<uint8_t>((h == 13 ? 1 : 2) << (larger ? 1 : 0));
}

constexpr std::array<std::array<uint8_t, 16>, 64> build_envelope_steps() {
    std::array<std::array<uint8_t, 16>, 64> steps{};
    for (int rate = 0; rate < 64; ++rate) {
        for (int zeros = 0; zeros < 16; ++zeros) steps[rate][zeros] = envelope_step_size(rate, zeros);
    }
    return steps;
}

constexpr std::array<uint16_t, 64> build_envelope_step_zeros() {
    std::array<uint16_t, 64> zeros{};
    for (int rate = 0; rate < 64; ++rate) {
        for (int z = 0; z < 16; ++z) {
            if (envelope_step_size(rate, z)) zeros[rate] = static_cast<uint16_t>(zeros[rate] | 1u << z);
        }
    }
    return zeros;
}

}  // namespace

const std::array<std::array<uint8_t, 16>, 64> kEnvelopeSteps = build_envelope_steps();
const std::array<uint16_t, 64> kEnvelopeStepZeros = build_envelope_step_zeros();

const Tables& tables() {
    static const Tables t = build_tables();
    return t;
}

}  // namespace emu::opl2
