// The chip on the bus: every access takes effect at the sample of its virtual time, and
// the sample clock is exact over any length of run.
#include <gtest/gtest.h>

#include <algorithm>

#include "pc/emu/opl2/opl2.h"

namespace {

using Nanos = emu::Opl2::Nanos;

void write(emu::Opl2& chip, Nanos t, uint8_t index, uint8_t value) {
    chip.write_address(t, index);
    chip.write_data(t, value);
}

// A held sine with an instant attack on channel 0; the key-on comes separately.
void voice(emu::Opl2& chip) {
    const uint8_t regs[][2] = {{0x23, 0x21}, {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x0F},
                               {0x60, 0x00}, {0xC0, 0x01}, {0xA0, 0x00}};
    for (const auto& r : regs) write(chip, 0, r[0], r[1]);
}

std::vector<int16_t> drain_all(emu::Opl2& chip) {
    std::vector<int16_t> out(chip.queued());
    EXPECT_EQ(chip.drain(out.data(), out.size()), out.size());
    return out;
}

size_t first_nonzero(const std::vector<int16_t>& s) {
    return static_cast<size_t>(std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }) - s.begin());
}

struct SampleCase {
    Nanos t;
    uint64_t sample;  // the first sample at or after t
};

class Opl2SampleTime : public testing::TestWithParam<SampleCase> {};

TEST_P(Opl2SampleTime, SamplesBelowATimeAreCountedExactly) {
    EXPECT_EQ(emu::Opl2::samples_before(GetParam().t), GetParam().sample);
}

// Sample 12,429 sounds at exactly 250 ms; an hour holds exactly 3600 * 49,716 samples.
INSTANTIATE_TEST_SUITE_P(Times, Opl2SampleTime,
                         testing::Values(SampleCase{0, 0}, SampleCase{1, 1}, SampleCase{20'114, 1},
                                         SampleCase{20'115, 2}, SampleCase{249'999'999, 12'429},
                                         SampleCase{250'000'000, 12'429}, SampleCase{250'000'001, 12'430},
                                         SampleCase{3'600'000'000'000ull, 3600ull * 49'716},
                                         SampleCase{86'400'000'000'000'000ull, 86'400'000ull * 49'716}));

// A key-on written at time t is heard from the first sample at or after t.
class Opl2WriteTime : public testing::TestWithParam<Nanos> {};

TEST_P(Opl2WriteTime, KeyOnIsHeardFromTheSampleOfItsTime) {
    const Nanos t = GetParam();
    emu::Opl2 chip;
    voice(chip);
    write(chip, t, 0xB0, 0x32);  // key on, block 4, F-number 200h
    chip.advance_to(t + 1'000'000);
    const auto s = drain_all(chip);
    EXPECT_EQ(first_nonzero(s), emu::Opl2::samples_before(t));
}

INSTANTIATE_TEST_SUITE_P(Times, Opl2WriteTime,
                         testing::Values(Nanos{0}, Nanos{20'114}, Nanos{20'115}, Nanos{250'000'000}, Nanos{250'000'001},
                                         Nanos{1'234'567'891}));

// A level change mid-note shows at exactly its sample, not at the end of a block.
TEST(Opl2Bus, TotalLevelChangeLandsOnItsSample) {
    emu::Opl2 loud, quiet;
    for (emu::Opl2* chip : {&loud, &quiet}) {
        voice(*chip);
        write(*chip, 0, 0xB0, 0x32);
    }
    const Nanos t = 10'000'000;  // sample 498 (497.16 rounds up)
    write(quiet, t, 0x43, 0x3F);
    loud.advance_to(20'000'000);
    quiet.advance_to(20'000'000);
    const auto a = drain_all(loud), b = drain_all(quiet);
    ASSERT_EQ(a.size(), b.size());
    size_t first_difference = 0;
    while (first_difference < a.size() && a[first_difference] == b[first_difference]) ++first_difference;
    EXPECT_EQ(first_difference, 498u);
}

// Key-off and key-on at the same time: the envelope never sees the key off, so the note
// runs on. The 31 status reads of a real write sequence (about 31 us) do retrigger.
TEST(Opl2Bus, RetriggerNeedsTheKeyOffToLastASample) {
    emu::Opl2 same, spaced, untouched;
    for (emu::Opl2* chip : {&same, &spaced, &untouched}) {
        voice(*chip);
        write(*chip, 0, 0xB0, 0x32);
    }
    const Nanos t = 10'000'000;
    write(same, t, 0xB0, 0x12);
    write(same, t, 0xB0, 0x32);
    write(spaced, t, 0xB0, 0x12);
    write(spaced, t + 31'000, 0xB0, 0x32);
    for (emu::Opl2* chip : {&same, &spaced, &untouched}) chip->advance_to(20'000'000);
    const auto a = drain_all(same), b = drain_all(spaced), c = drain_all(untouched);
    EXPECT_EQ(a, c);
    EXPECT_NE(b, c);
}

TEST(Opl2Bus, DrainHandsOutSamplesInOrderAndTimeNeverRunsBack) {
    emu::Opl2 chip;
    chip.advance_to(1'000'000);  // 50 samples
    EXPECT_EQ(chip.queued(), 50u);
    chip.advance_to(500'000);  // earlier: nothing to do
    EXPECT_EQ(chip.queued(), 50u);
    int16_t part[30];
    EXPECT_EQ(chip.drain(part, 30), 30u);
    EXPECT_EQ(chip.queued(), 20u);
    EXPECT_EQ(chip.drain(part, 30), 20u);
    EXPECT_EQ(chip.queued(), 0u);
    EXPECT_EQ(chip.drain(part, 30), 0u);
}

TEST(Opl2Bus, SilentChipOutputsZeros) {
    emu::Opl2 chip;
    chip.advance_to(100'000'000);
    const auto s = drain_all(chip);
    EXPECT_EQ(s.size(), 4972u);
    EXPECT_EQ(std::count(s.begin(), s.end(), 0), static_cast<long>(s.size()));
}

}  // namespace
