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
        t.waveform[0][p] = mirrored | (second_half ? kNegative : 0);         // sine
        t.waveform[1][p] = second_half ? kMuted : mirrored;                  // half sine
        t.waveform[2][p] = mirrored;                                         // absolute sine
        t.waveform[3][p] = odd_quarter ? kMuted : rising;                    // pulse sine
    }
    return t;
}

// Patterns with 4, 5, 6 and 7 steps in 8 (the rate's low two bits), and with 0, 2, 4
// and 6 doubled steps in 8 for the rates that step every sample.
constexpr std::array<std::array<uint8_t, 8>, 4> kSteps = {{
    {1, 0, 1, 0, 1, 0, 1, 0},
    {1, 1, 1, 0, 1, 0, 1, 0},
    {1, 1, 1, 0, 1, 1, 1, 0},
    {1, 1, 1, 1, 1, 1, 1, 0},
}};
constexpr std::array<std::array<uint8_t, 8>, 4> kDoubled = {{
    {0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 0, 1, 0, 0, 0},
    {1, 0, 1, 0, 1, 0, 1, 0},
    {1, 1, 1, 0, 1, 1, 1, 0},
}};

// Rate 4h + l. Rates 0-3 never move; h 1..12 take single steps, 4 + l in every 8
// chances spaced 2^(12 - h) samples; h 13 and 14 step every sample by 1 or 2 and by 2
// or 4; h 15 by 4. Speed: (4 + l) * 2^(h - 15) units a sample.
constexpr RateStep rate_step(int rate) {
    const int h = rate >> 2, l = rate & 3;
    RateStep r{0, 0, {}};
    if (h == 0) return r;
    if (h <= 12) {
        r.shift = static_cast<uint8_t>(12 - h);
        r.mask = (1u << r.shift) - 1;
        r.sizes = kSteps[l];
        return r;
    }
    for (int k = 0; k < 8; ++k) {
        const int base = h == 13 ? 1 : h == 14 ? 2 : 4;
        r.sizes[k] = static_cast<uint8_t>(h == 15 ? 4 : base << kDoubled[l][k]);
    }
    return r;
}

constexpr std::array<RateStep, 64> build_rate_steps() {
    std::array<RateStep, 64> steps{};
    for (int rate = 0; rate < 64; ++rate) steps[rate] = rate_step(rate);
    return steps;
}

}  // namespace

const std::array<RateStep, 64> kRateSteps = build_rate_steps();

const Tables& tables() {
    static const Tables t = build_tables();
    return t;
}

}  // namespace emu::opl2
