// The samples do not depend on how a run is cut into calls: a call of one sample steps
// every envelope on every sample, a long call takes the block loop's shortcuts (held
// levels, envelopes stepped only where the counter moves them).
#include <gtest/gtest.h>

#include <vector>

#include "opl2_signal.h"

namespace {

using namespace opl2_test;

// Nine voices whose envelopes keep moving: fast and slow attacks, decays to several
// sustain levels, with and without sustain hold, KSR, tremolo, vibrato, feedback.
void moving_voices(emu::opl2::Core& chip) {
    chip.write(0x01, 0x20);
    chip.write(0xBD, 0xC0);
    for (int ch = 0; ch < 9; ++ch) {
        const uint8_t m = kOffsets[ch], c = static_cast<uint8_t>(m + 3);
        chip.write(0x20 + m, static_cast<uint8_t>(0x81 | (ch & 1) << 5 | (ch & 2) << 3 | (ch & 4) << 4));
        chip.write(0x20 + c, static_cast<uint8_t>(0x01 | (ch & 4) << 3 | (ch & 1) << 7 | (ch & 2) << 5));
        chip.write(0x40 + m, static_cast<uint8_t>(0x10 + 3 * ch));
        chip.write(0x40 + c, static_cast<uint8_t>((ch & 3) << 6));
        chip.write(0x60 + m, static_cast<uint8_t>(0x3F + 0x10 * ch + ch));
        chip.write(0x60 + c, static_cast<uint8_t>(0xF0 - 0x10 * ch + (9 - ch)));
        chip.write(0x80 + m, static_cast<uint8_t>(0x10 * ch + 2 + ch));
        chip.write(0x80 + c, static_cast<uint8_t>(0x10 * (8 - ch) + 1 + ch));
        chip.write(0xE0 + m, static_cast<uint8_t>(ch & 3));
        chip.write(0xC0 + ch, static_cast<uint8_t>((ch % 7) << 1 | (ch & 1)));
    }
}

// Keys every channel on, holds, keys them off into the release and on again, each
// stretch rendered in calls of `call` samples.
std::vector<int16_t> played(size_t call) {
    emu::opl2::Core chip;
    moving_voices(chip);
    std::vector<int16_t> out;
    const auto run = [&](size_t count) {
        for (size_t done = 0; done < count;) {
            const size_t n = std::min(call, count - done);
            out.resize(out.size() + n);
            chip.generate(out.data() + out.size() - n, n);
            done += n;
        }
    };
    for (int round = 0; round < 3; ++round) {
        for (int ch = 0; ch < 9; ++ch) key_on(chip, ch, 0x120 + 37 * ch, 2 + (ch + round) % 5);
        run(7000 + 1111 * round);
        for (int ch = 0; ch < 9; ++ch) key_off(chip, ch);
        run(9000 - 1234 * round);
    }
    return out;
}

TEST(Opl2Blocks, SamplesAreTheSameWhateverTheCallLength) {
    const std::vector<int16_t> by_sample = played(1);
    ASSERT_GT(std::count_if(by_sample.begin(), by_sample.end(), [](int16_t s) { return s != 0; }), 10000);
    for (size_t call : {2u, 3u, 255u, 256u, 257u, 4000u}) {
        EXPECT_EQ(played(call), by_sample) << "calls of " << call << " samples";
    }
}

}  // namespace
