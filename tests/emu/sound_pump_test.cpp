// The sound pump: samples reach on_sound in blocks at fixed steps of virtual time,
// whether or not anyone takes frames, and a flush hands out the rest up to now.
#include <vector>

#include "pc/emu/opl2/opl2.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

struct Block {
    emu::Nanos time;  // the machine's clock when the block arrived
    size_t count;
};

struct PumpCase {
    const char* name;
    bool card;
};

class SoundPump : public ::testing::TestWithParam<PumpCase> {};

TEST_P(SoundPump, BlocksComeEveryIntervalWithoutFramesAndAFlushEndsAtNow) {
    emu::Config config;
    config.adlib = GetParam().card;
    emu::Machine m(config);
    emu::Binding bind(m);
    std::vector<Block> blocks;
    std::vector<int16_t> samples;
    m.on_sound = [&](const int16_t* s, size_t n) {
        blocks.push_back({m.now(), n});
        samples.insert(samples.end(), s, s + n);
    };
    m.run_for(100'000'000);
    ASSERT_EQ(blocks.size(), 20u);  // one each 5 ms, nobody took a frame
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i].time, (i + 1) * emu::kSoundInterval) << i;
        EXPECT_NEAR(static_cast<double>(blocks[i].count), 248.6, 1.0) << i;
    }
    m.run_for(2'000'000);
    m.sound_flush();
    const size_t expected = static_cast<size_t>(102'000'000ull * emu::Opl2::kSampleRate / 1'000'000'000ull);
    EXPECT_NEAR(static_cast<double>(samples.size()), static_cast<double>(expected), 1.0);
    for (int16_t s : samples) ASSERT_EQ(s, 0);  // a quiet chip or no chip: silence
}

INSTANTIATE_TEST_SUITE_P(Cards, SoundPump,
                         ::testing::Values(PumpCase{"WithCard", true}, PumpCase{"NoCard", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A note keyed on between two pump steps sounds from its write's sample on: the block
// boundaries do not move it.
TEST(SoundPumpTiming, ANoteStartsAtItsWriteTimeWhateverTheBlocks) {
    auto render = [](bool pumped) {
        emu::Machine m(emu::Config{});
        emu::Binding bind(m);
        std::vector<int16_t> samples;
        if (pumped) m.on_sound = [&](const int16_t* s, size_t n) { samples.insert(samples.end(), s, s + n); };
        m.run_for(7'300'000);
        const uint8_t note[][2] = {{0x20, 0x01}, {0x40, 0x00}, {0x60, 0xF0}, {0x80, 0x77},
                                   {0x23, 0x01}, {0x43, 0x00}, {0x63, 0xF0}, {0x83, 0x77},
                                   {0xA0, 0x98}, {0xB0, 0x31}};
        for (const auto& w : note) {
            pc::out8(0x388, w[0]);
            pc::out8(0x389, w[1]);
        }
        m.run_for(20'000'000);
        if (pumped) {
            m.sound_flush();
        } else {
            int16_t block[4096];
            m.opl()->advance_to(m.now());
            while (size_t n = m.opl()->drain(block, 4096)) samples.insert(samples.end(), block, block + n);
        }
        return samples;
    };
    const std::vector<int16_t> pumped = render(true);
    EXPECT_EQ(pumped, render(false));
    size_t first_sound = 0;
    while (first_sound < pumped.size() && pumped[first_sound] == 0) ++first_sound;
    EXPECT_GT(first_sound, emu::Opl2::samples_before(7'300'000));
    EXPECT_LT(first_sound, pumped.size());
}

}  // namespace
}  // namespace emutest
