// The card's line output: AC-coupled, so a level the chip holds fades to 0 while music
// passes unchanged. The chip's own DAC signal (the core) keeps its offset.
#include <gtest/gtest.h>

#include "opl2_signal.h"
#include "pc/emu/opl2/opl2.h"

namespace {

using namespace opl2_test;
using Nanos = emu::Opl2::Nanos;

constexpr Nanos kSecond = 1'000'000'000;

void write(emu::Opl2& chip, Nanos t, uint8_t index, uint8_t value) {
    chip.write_address(t, index);
    chip.write_data(t, value);
}

std::vector<int16_t> drain_all(emu::Opl2& chip) {
    std::vector<int16_t> out(chip.queued());
    chip.drain(out.data(), out.size());
    return out;
}

// Nine held notes on the card; at `t` every register is cleared as a shut-down does: the
// frequencies go to 0 with the notes still at their level, so the chip's output freezes
// at whatever value each phase had.
void chord_then_reset(emu::Opl2& chip, Nanos t) {
    for (int ch = 0; ch < 9; ++ch) {
        const uint8_t c = kOffsets[ch] + 3;
        write(chip, 0, 0x20 + c, 0x21);
        write(chip, 0, 0x40 + c, 0x00);
        write(chip, 0, 0x60 + c, 0xF0);
        write(chip, 0, 0x80 + c, 0x00);  // RR 0: cleared registers never release
        write(chip, 0, 0xA0 + ch, static_cast<uint8_t>(0x40 + 23 * ch));
        write(chip, 0, 0xB0 + ch, 0x31);
    }
    for (int r = 0x20; r <= 0xF5; ++r) {
        if (r != 0xBD) write(chip, t, static_cast<uint8_t>(r), 0x00);
    }
}

TEST(Opl2LineOut, HeldLevelAfterAResetSettlesToZeroWithinHalfASecond) {
    emu::Opl2 chip;
    const Nanos reset = kSecond / 3;
    chord_then_reset(chip, reset);
    chip.advance_to(reset + kSecond);
    const auto s = drain_all(chip);
    const size_t at = emu::Opl2::samples_before(reset);
    const size_t settled = emu::Opl2::samples_before(reset + kSecond / 2);
    // The chip itself holds a level (the frozen phases) ...
    const int16_t held = s[at + 10];
    // ... which the line output first passes as a step, then lets go of.
    EXPECT_GT(std::abs(held), 1000);
    for (size_t n = settled; n < s.size(); ++n) ASSERT_EQ(s[n], 0) << "at " << (n - at) * 1000.0 / kRate << " ms";
    size_t last = at;
    for (size_t n = at; n < settled; ++n) {
        if (s[n] != 0) last = n;
    }
    EXPECT_LT((last - at) / kRate, 0.4);
}

// Music passes whole: the level of a 55 Hz tone, and of a 440 Hz one, as the core gives it.
TEST(Opl2LineOut, TonesPassUnchanged) {
    for (const int block : {1, 4}) {
        emu::Opl2 card;
        emu::opl2::Core core;
        const uint8_t regs[][2] = {{0x23, 0x21},
                                   {0x43, 0x00},
                                   {0x63, 0xF0},
                                   {0x83, 0x0F},
                                   {0xC0, 0x01},
                                   {0xA0, 0x41},
                                   {0xB0, static_cast<uint8_t>(0x22 | block << 2)}};
        for (const auto& r : regs) {
            write(card, 0, r[0], r[1]);
            core.write(r[0], r[1]);
        }
        card.advance_to(2 * kSecond);
        const auto line = drain_all(card);
        const auto chip = render(core, line.size());
        const double pitch = 0x241 * kRate / std::pow(2.0, 20 - block);
        const auto tail = [](const std::vector<int16_t>& v) { return std::span(v).last(49716); };
        EXPECT_NEAR(db(tone(tail(line), pitch) / tone(tail(chip), pitch)), 0.0, 0.05) << pitch << " Hz";
    }
}

// A half-sine (waveform 1) carries DC on the chip (a mean of peak / pi); on the line its
// mean is 0 and its crest that much lower.
TEST(Opl2LineOut, WaveformDcIsTakenOut) {
    emu::Opl2 card;
    const uint8_t regs[][2] = {{0x01, 0x20}, {0x23, 0x21}, {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x0F},
                               {0xE3, 0x01}, {0xC0, 0x01}, {0xA0, 0x41}, {0xB0, 0x32}};
    for (const auto& r : regs) write(card, 0, r[0], r[1]);
    card.advance_to(2 * kSecond);
    const auto s = drain_all(card);
    const auto last = std::span(s).last(49716 / 2);
    double mean = 0;
    for (int16_t v : last) mean += v;
    mean /= last.size();
    EXPECT_LT(std::abs(mean), 2.0);
    EXPECT_NEAR(peak(last), 4084 - 4084 / std::numbers::pi, 30);
}

}  // namespace
