// Test helpers: voicing a channel of the chip core and measuring what it plays.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "pc/emu/opl2/opl2_core.h"

namespace opl2_test {

constexpr double kRate = 49716.0;

// One operator's registers 20h, 40h, 60h, 80h and E0h, as bytes.
struct OperatorBytes {
    uint8_t r20 = 0x21, r40 = 0x00, r60 = 0xF0, r80 = 0x0F, rE0 = 0x00;  // held sine at full level
};
// The modulator held silent: attack rate 0 keeps it at full attenuation.
constexpr OperatorBytes kSilent{0x01, 0x3F, 0x00, 0x0F, 0x00};

struct Voice {
    OperatorBytes modulator = kSilent;
    OperatorBytes carrier{};
    uint8_t rC0 = 0x01;  // additive: the carrier plays unmodulated
};

constexpr uint8_t kOffsets[9] = {0x00, 0x01, 0x02, 0x08, 0x09, 0x0A, 0x10, 0x11, 0x12};

inline void voice_write(emu::opl2::Core& chip, int ch, const Voice& v) {
    const auto put = [&](uint8_t offset, const OperatorBytes& o) {
        chip.write(0x20 + offset, o.r20);
        chip.write(0x40 + offset, o.r40);
        chip.write(0x60 + offset, o.r60);
        chip.write(0x80 + offset, o.r80);
        chip.write(0xE0 + offset, o.rE0);
    };
    put(kOffsets[ch], v.modulator);
    put(kOffsets[ch] + 3, v.carrier);
    chip.write(0xC0 + ch, v.rC0);
}

inline void key_on(emu::opl2::Core& chip, int ch, int fnumber, int block) {
    chip.write(0xA0 + ch, fnumber & 0xFF);
    chip.write(0xB0 + ch, 0x20 | (block << 2) | (fnumber >> 8));
}

inline void key_off(emu::opl2::Core& chip, int ch) { chip.write(0xB0 + ch, chip.reg(0xB0 + ch) & ~0x20); }

inline std::vector<int16_t> render(emu::opl2::Core& chip, size_t count) {
    std::vector<int16_t> out(count);
    chip.generate(out.data(), count);
    return out;
}

// Frequency from the rising zero crossings, interpolated between samples.
inline double frequency(std::span<const int16_t> s) {
    double first = -1, last = -1;
    int cycles = -1;
    for (size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double at = (i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0) first = at;
            last = at;
            ++cycles;
        }
    }
    return cycles > 0 ? cycles * kRate / (last - first) : 0.0;
}

inline double rms(std::span<const int16_t> s) {
    double sum = 0;
    for (int16_t v : s) sum += double(v) * v;
    return std::sqrt(sum / s.size());
}

inline double peak(std::span<const int16_t> s) {
    int m = 0;
    for (int16_t v : s) m = std::max(m, std::abs(int(v)));
    return m;
}

inline double db(double ratio) { return 20.0 * std::log10(ratio); }

// Amplitude of the component at `hz` (Goertzel), on the scale of a sine's peak.
inline double tone(std::span<const int16_t> s, double hz) {
    const double w = 2.0 * std::numbers::pi * hz / kRate;
    const double c = 2.0 * std::cos(w);
    double a = 0, b = 0;
    for (int16_t v : s) {
        const double n = v + c * a - b;
        b = a;
        a = n;
    }
    const double power = a * a + b * b - c * a * b;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / s.size();
}

}  // namespace opl2_test
