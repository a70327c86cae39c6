// The audio cushion on a simulated device: blocks of 5 ms of sound arrive late by up to
// 2 ms, or a grant's blocks at once at the grant's start (the paced machine runs a grant
// ahead of the clock), the device takes 512 frames of 48 kHz a callback, and the two clocks
// drift. After the start the queue never runs dry and no sample is heard more than 30 ms
// after its time (its wait in the queue, plus the device's period).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>

#include "host/sdl/audio_cushion.h"

namespace {

constexpr double kSource = 49716.0;
constexpr double kDevice = 48000.0;
constexpr double kFrames = 512;
constexpr double kBlockSeconds = 0.005;

struct Outcome {
    int runs_dry = 0;     // callbacks that found too little, after the first second
    double worst_ms = 0;  // a sample's time to its sound, after the first two seconds
};

// `drift` is how much faster the emulated clock runs than the device's, `late_ms` the most
// a block comes after its time. With `grant_ms`, the blocks of each grant are made at its
// start instead (and late by up to `late_ms` from there).
Outcome simulate(double drift, double late_ms, double seconds, double grant_ms = 0) {
    const double period_samples = kFrames * kSource / kDevice;
    const double grant = grant_ms / 1000;
    host::AudioCushion cushion(static_cast<uint32_t>(period_samples),
                               host::cushion_margin(static_cast<uint32_t>(grant * kSource)),
                               static_cast<uint32_t>(grant * kSource));
    // When the block ending at virtual time `end` is made.
    auto made_at = [grant](double end) { return grant > 0 ? (std::ceil(end / grant - 1e-9) - 1) * grant : end; };
    std::mt19937 random(7);
    std::uniform_real_distribution<double> lateness(0, late_ms / 1000);
    std::deque<double> queue;  // each waiting sample's virtual time; NaN for silence
    Outcome o;
    double next_block = kBlockSeconds;  // virtual time of the next block's end
    double next_callback = 0.0002;
    double arrival = made_at(next_block) * (1 - drift) + lateness(random);
    uint64_t made = 0;  // samples made so far
    double owed = 0;    // source samples the device has taken, fractional
    while (next_callback < seconds) {
        if (arrival <= next_callback) {
            const uint64_t upto = static_cast<uint64_t>(next_block * kSource);
            const size_t count = static_cast<size_t>(upto - made);
            const auto plan = cushion.plan(static_cast<int64_t>(queue.size()), count);

            for (uint32_t i = 0; i < plan.silence; ++i) queue.push_back(NAN);
            if (!plan.drop) {
                for (size_t i = 0; i < count; ++i) {
                    if (plan.adjust < 0 && i == 0) continue;
                    queue.push_back((made + i) / kSource);
                    if (plan.adjust > 0 && i == 0) queue.push_back((made + i) / kSource);
                }
            }
            made = upto;
            next_block += kBlockSeconds;
            arrival = made_at(next_block) * (1 - drift) + lateness(random);
            continue;
        }

        cushion.before_pull(static_cast<int64_t>(queue.size()));
        owed += period_samples;
        const size_t take = static_cast<size_t>(owed);
        owed -= take;
        if (queue.size() < take && next_callback > 1.0) ++o.runs_dry;
        for (size_t i = 0; i < take && !queue.empty(); ++i) {
            const double t = queue.front();
            queue.pop_front();
            // The callback's chunk is heard a period later, one sample after the other.
            const double heard = next_callback + kFrames / kDevice + i / kSource;
            if (!std::isnan(t) && next_callback > 2.0) {
                o.worst_ms = std::max(o.worst_ms, (heard - t * (1 - drift)) * 1000);
            }
        }
        next_callback += kFrames / kDevice;
    }
    return o;
}

struct CushionCase {
    double drift, late_ms, grant_ms;
};

class AudioCushion : public testing::TestWithParam<CushionCase> {};

TEST_P(AudioCushion, NeverRunsDryAndStaysWithinThirtyMilliseconds) {
    const auto o = simulate(GetParam().drift, GetParam().late_ms, 120, GetParam().grant_ms);
    EXPECT_EQ(o.runs_dry, 0);
    EXPECT_LE(o.worst_ms, 30.0);
}

INSTANTIATE_TEST_SUITE_P(Clocks, AudioCushion,
                         testing::Values(CushionCase{0, 0, 0}, CushionCase{0, 2, 0}, CushionCase{300e-6, 2, 0},
                                         CushionCase{-300e-6, 2, 0}, CushionCase{-1e-3, 1, 0}, CushionCase{1e-3, 1, 0},
                                         CushionCase{0, 2, 20}, CushionCase{0, 0, 40}, CushionCase{0, 2, 40},
                                         CushionCase{-1e-3, 2, 40}, CushionCase{1e-3, 2, 40},
                                         CushionCase{300e-6, 2, 40}, CushionCase{-300e-6, 2, 40},
                                         CushionCase{1e-3, 1, 40}));

// A busy machine whose blocks come up to 8 ms late: a few clicks widen the margin, then
// the queue holds but for a rare try at a narrower one.
TEST(AudioCushionBusy, RunsDryOnlyUntilTheMarginFits) { EXPECT_LE(simulate(0, 8, 120).runs_dry, 6); }

// A stall (the emulation held up 200 ms, then catching up at once) is forgotten: the
// excess is left out and the queue is back at its level.
TEST(AudioCushionStall, TooMuchWaitingIsLeftOut) {
    host::AudioCushion cushion(530, 75, 0);
    cushion.plan(0, 248);
    EXPECT_TRUE(cushion.plan(20 * 248, 248).drop);
    EXPECT_FALSE(cushion.plan(3 * 248, 248).drop);
    // A grant's 8 blocks at once are no stall; a stall on top of them is.
    host::AudioCushion bursts(530, host::cushion_margin(8 * 248), 8 * 248);
    bursts.plan(0, 248);
    EXPECT_FALSE(bursts.plan(530 + 174 + 7 * 248, 248).drop);
    EXPECT_TRUE(bursts.plan(28 * 248, 248).drop);
}

}  // namespace
