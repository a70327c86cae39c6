// Timers 1 and 2, register 04h and the status byte, read through the bus at virtual times.
#include <gtest/gtest.h>

#include <vector>

#include "pc/emu/opl2/opl2.h"

namespace {

using Nanos = emu::Opl2::Nanos;

void write(emu::Opl2& chip, Nanos t, uint8_t index, uint8_t value) {
    chip.write_address(t, index);
    chip.write_data(t, value);
}

// The time of sample n, rounded down to whole ns: an access there comes after samples
// 0..n-1 and before sample n.
Nanos sample_time(uint64_t n) { return n * 1'000'000'000ull / emu::Opl2::kSampleRate; }

TEST(Opl2Status, IdleStatusHasOnlyTheLowBitsOfThisChip) {
    emu::Opl2 chip;
    EXPECT_EQ(chip.read_status(0), 0x06);
    EXPECT_EQ(chip.read_status(1'000'000'000), 0x06);
}

TEST(Opl2Registers, RegisterFileHoldsEveryWriteAtItsLatchedIndex) {
    emu::Opl2 chip;
    write(chip, 0, 0x20, 0x21);
    write(chip, 10, 0xF5, 0x03);  // kept even though waveform writes are disabled
    chip.write_address(20, 0xA0);
    chip.write_data(30, 0x44);
    chip.write_data(40, 0x45);  // the latch stays on A0h
    EXPECT_EQ(chip.reg(0x20), 0x21);
    EXPECT_EQ(chip.reg(0xF5), 0x03);
    EXPECT_EQ(chip.reg(0xA0), 0x45);
    EXPECT_EQ(chip.reg(0xA1), 0x00);
}

// Offsets 06h, 07h, 0Eh, 0Fh and 16h-1Fh of the operator groups, and channels 9-15 of
// A0h-C0h, have no operator behind them: the register file keeps the byte, the sound
// does not change.
TEST(Opl2Registers, WritesWithoutAnOperatorOrChannelChangeNothingAudible) {
    emu::Opl2 quiet, touched;
    const uint8_t unused[] = {0x26, 0x27, 0x2E, 0x2F, 0x36, 0x3F, 0x46, 0x5F, 0x66, 0x7E,
                              0x86, 0x9F, 0xE6, 0xFF, 0xA9, 0xAF, 0xB9, 0xBC, 0xC9, 0xCF};
    for (emu::Opl2* chip : {&quiet, &touched}) {
        const uint8_t voice[][2] = {{0x23, 0x21}, {0x63, 0xF0}, {0x83, 0x0F}, {0xC0, 0x01},
                                    {0x60, 0x00}, {0xA0, 0x00}, {0xB0, 0x32}};
        for (const auto& r : voice) write(*chip, 0, r[0], r[1]);
    }
    for (const uint8_t index : unused) write(touched, 0, index, 0xFF);
    for (const uint8_t index : unused) EXPECT_EQ(touched.reg(index), 0xFF);
    quiet.advance_to(50'000'000);
    touched.advance_to(50'000'000);
    std::vector<int16_t> a(quiet.queued()), b(touched.queued());
    quiet.drain(a.data(), a.size());
    touched.drain(b.data(), b.size());
    EXPECT_EQ(a, b);
}

// The AdLib detection sequence, run at the pace of a bus with about 1 us an access.
TEST(Opl2Timers, DetectionSequenceSeesTimer1OverflowAndNoTimer2) {
    emu::Opl2 chip;
    Nanos t = 5'000'000;
    write(chip, t, 0x04, 0x60);
    write(chip, t += 1000, 0x04, 0x80);
    EXPECT_EQ(chip.read_status(t += 1000) & 0xE0, 0x00);
    write(chip, t += 1000, 0x02, 0xFF);
    write(chip, t += 1000, 0x04, 0x21);
    t += 100'000;
    EXPECT_EQ(chip.read_status(t), 0xC6);
    write(chip, t += 1000, 0x04, 0x60);
    write(chip, t += 1000, 0x04, 0x80);
    EXPECT_EQ(chip.read_status(t += 1000), 0x06);
}

struct OverflowCase {
    const char* name;
    uint8_t preset_reg, start, status_bit;
    uint8_t preset;
    uint64_t samples_per_count;
};

class Opl2TimerOverflow : public testing::TestWithParam<OverflowCase> {};

// A timer overflows (256 - preset) counts after it starts; the count clock runs freely,
// so the first count comes up to one count early, never late.
TEST_P(Opl2TimerOverflow, FlagRisesWithinTheLastCountOfThePresetTime) {
    const OverflowCase& c = GetParam();
    emu::Opl2 chip;
    const uint64_t start_sample = 1001;  // not aligned to a count
    const Nanos start = sample_time(start_sample) + 1;
    write(chip, start, c.preset_reg, c.preset);
    write(chip, start, 0x04, c.start);
    const uint64_t counts = 256 - c.preset;
    const uint64_t earliest = start_sample + (counts - 1) * c.samples_per_count;
    const uint64_t latest = start_sample + counts * c.samples_per_count + 1;
    EXPECT_EQ(chip.read_status(sample_time(earliest)) & 0xE0, 0x00);
    EXPECT_EQ(chip.read_status(sample_time(latest)) & 0xE0, 0x80 | c.status_bit);
}

INSTANTIATE_TEST_SUITE_P(Presets, Opl2TimerOverflow,
                         testing::Values(OverflowCase{"t1_ff", 0x02, 0x01, 0x40, 0xFF, 4},
                                         OverflowCase{"t1_00", 0x02, 0x01, 0x40, 0x00, 4},
                                         OverflowCase{"t1_9c", 0x02, 0x01, 0x40, 0x9C, 4},
                                         OverflowCase{"t2_ff", 0x03, 0x02, 0x20, 0xFF, 16},
                                         OverflowCase{"t2_00", 0x03, 0x02, 0x20, 0x00, 16},
                                         OverflowCase{"t2_c0", 0x03, 0x02, 0x20, 0xC0, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

// Timer 1 at preset 9Ch counts 100 times 4 samples: 8.05 ms on this clock.
TEST(Opl2Timers, Timer1PeriodIsEightyMicrosecondsACount) {
    emu::Opl2 chip;
    // Started just after the count of sample 0, so whole counts follow at 4, 8, ... 400.
    write(chip, 0, 0x02, 0x9C);
    write(chip, sample_time(1), 0x04, 0x01);
    EXPECT_EQ(chip.read_status(sample_time(400)) & 0x40, 0x00);
    EXPECT_EQ(chip.read_status(sample_time(401)) & 0x40, 0x40);
    // It reloads the preset and overflows again a period later.
    write(chip, sample_time(401), 0x04, 0x80);
    EXPECT_EQ(chip.read_status(sample_time(800)) & 0x40, 0x00);
    EXPECT_EQ(chip.read_status(sample_time(801)) & 0x40, 0x40);
}

TEST(Opl2Timers, MaskedTimerKeepsCountingButNeverRaisesItsFlag) {
    emu::Opl2 chip;
    write(chip, 0, 0x02, 0xFE);
    write(chip, 0, 0x04, 0x41);  // timer 1 started and masked
    EXPECT_EQ(chip.read_status(sample_time(100)) & 0xE0, 0x00);
    // Unmasking without a restart: the counter has kept reloading, so the next overflow
    // comes within one period (8 samples).
    write(chip, sample_time(100), 0x04, 0x01);
    EXPECT_EQ(chip.read_status(sample_time(109)) & 0xE0, 0xC0);
}

TEST(Opl2Timers, MaskingClearsARaisedFlag) {
    emu::Opl2 chip;
    write(chip, 0, 0x02, 0xFF);
    write(chip, 0, 0x04, 0x03);  // both started, preset 0 for timer 2
    EXPECT_EQ(chip.read_status(sample_time(10)) & 0xE0, 0xC0);
    write(chip, sample_time(10), 0x04, 0x43);
    EXPECT_EQ(chip.read_status(sample_time(10) + 1) & 0xE0, 0x00);
}

TEST(Opl2Timers, IrqResetClearsFlagsAndIgnoresTheOtherBits) {
    emu::Opl2 chip;
    write(chip, 0, 0x02, 0xFF);
    write(chip, 0, 0x03, 0xFF);
    write(chip, 0, 0x04, 0x03);
    EXPECT_EQ(chip.read_status(sample_time(17)) & 0xE0, 0xE0);
    // 80h | 60h | 00h: the masks and the stop in the same byte have no effect.
    write(chip, sample_time(17), 0x04, 0xE0);
    EXPECT_EQ(chip.read_status(sample_time(17) + 1) & 0xE0, 0x00);
    EXPECT_EQ(chip.read_status(sample_time(40)) & 0xE0, 0xE0);  // still running, unmasked
}

TEST(Opl2Timers, StoppedTimerHoldsAndRestartsFromThePreset) {
    emu::Opl2 chip;
    write(chip, 0, 0x02, 0x00);
    write(chip, 0, 0x04, 0x01);
    write(chip, sample_time(1000), 0x04, 0x00);  // stopped after 250 of 256 counts
    EXPECT_EQ(chip.read_status(sample_time(5000)) & 0xE0, 0x00);
    write(chip, sample_time(5000), 0x02, 0xFC);
    write(chip, sample_time(5000), 0x04, 0x01);  // restarts from FCh: 4 counts
    EXPECT_EQ(chip.read_status(sample_time(5012)) & 0xE0, 0x00);
    EXPECT_EQ(chip.read_status(sample_time(5017)) & 0xE0, 0xC0);
}

TEST(Opl2Timers, StatusIsEvaluatedAtTheReadTimeNotTheLastSample) {
    emu::Opl2 chip;
    write(chip, 0, 0x02, 0xFF);
    write(chip, sample_time(1), 0x04, 0x01);
    // The first count is at sample 4; a read at its time sees nothing yet, 1 ns later
    // it does.
    EXPECT_EQ(chip.read_status(sample_time(4)) & 0x40, 0x00);
    EXPECT_EQ(chip.read_status(sample_time(4) + 1) & 0x40, 0x40);
}

}  // namespace
