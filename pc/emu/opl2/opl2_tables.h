// The chip's fixed tables: its two ROMs (log-sine quarter wave, exponent), the small
// ROMs and decodings of the register fields, and the envelope step patterns.
#pragma once

#include <array>
#include <cstdint>

namespace emu::opl2 {

// MULT code to twice the frequency factor (code 0 is x1/2; 11, 13, 14 repeat 10, 12, 15).
inline constexpr std::array<uint8_t, 16> kMultipleTimesTwo = {1,  2,  4,  6,  8,  10, 12, 14,
                                                              16, 18, 20, 20, 24, 24, 30, 30};

// Key scale level ROM, indexed by the top four F-number bits, in 0.75 dB counts at block 8.
inline constexpr std::array<uint8_t, 16> kKeyScaleRom = {0, 32, 40, 45, 48, 51, 53, 55, 56, 58, 59, 60, 61, 62, 63, 64};

// KSL code to EG units per ROM count: 00 off, 01 3 dB/oct, 10 1.5 dB/oct, 11 6 dB/oct.
inline constexpr std::array<uint8_t, 4> kKeyScaleUnits = {0, 2, 1, 4};

// A waveform sample's log attenuation (1/256 octave, 12 bits) with bit 13 for the
// negative half; muted parts hold the largest attenuation, which converts to 0.
inline constexpr uint16_t kNegative = 0x2000;
inline constexpr uint16_t kMuted = 0x0FFF;
// An attenuation (EG units times 8) past every audible one: the operator is released to
// the bottom and gives 0, not the negative half's -1.
inline constexpr uint16_t kInaudible = 0x4000;

struct Tables {
    std::array<uint16_t, 256> log_sin;   // -log2(sin) of a quarter wave
    std::array<uint16_t, 256> exponent;  // (2^(x/256) - 1) * 1024
    std::array<std::array<uint16_t, 1024>, 4> waveform;
    // An operator's output at waveform sample w plus attenuation times 8 (a = the log
    // part of w plus that): the magnitude ((exponent[255 - a % 256] + 1024) * 2) >> (a / 256),
    // 0 from a = 4095 on, bit-inverted in the negative half; 0 from kInaudible on.
    std::array<int16_t, kInaudible + 0x3000> output;
};
const Tables& tables();

// The envelope counter: it advances every 2 samples, and the number of trailing zero bits
// of its value (with the sample's half of the tick as bit 0) picks the rates that step.
// Counted over the 19 bits of samples since power-on; 15 stands for 15 or more.
inline constexpr uint32_t kEnvelopeCounterMask = (1u << 19) - 1;
inline uint8_t envelope_counter_zeros(uint64_t sample) {
    const uint32_t n = static_cast<uint32_t>(sample) & kEnvelopeCounterMask;
    if (n == 0) return 15;
    const int zeros = __builtin_ctz(n);
    return static_cast<uint8_t>(zeros < 15 ? zeros : 15);
}

// Envelope step per effective rate and counter zero count: 0, 1, 2 or 4 units (the attack
// turns the size into a fraction of the distance to 0).
extern const std::array<std::array<uint8_t, 16>, 64> kEnvelopeSteps;
// Per effective rate, bit z set when the rate steps on samples with z counter zeros.
extern const std::array<uint16_t, 64> kEnvelopeStepZeros;

}  // namespace emu::opl2
