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
    m.on_sound([&](const int16_t* s, size_t n) {
        blocks.push_back({m.now(), n});
        samples.insert(samples.end(), s, s + n);
    });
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

INSTANTIATE_TEST_SUITE_P(Cards, SoundPump, ::testing::Values(PumpCase{"WithCard", true}, PumpCase{"NoCard", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A note keyed on between two pump steps sounds from its write's sample on, as the chip
// alone gives it for the same writes at the same times: the blocks do not move it.
TEST(SoundPumpTiming, TheBlocksCarryTheChipsOwnSamples) {
    emu::Machine m(emu::Config{});
    emu::Binding bind(m);
    emu::Opl2 alone;
    std::vector<int16_t> pumped;
    m.on_sound([&](const int16_t* s, size_t n) { pumped.insert(pumped.end(), s, s + n); });
    m.opl()->add_write_observer([&](emu::Nanos t, uint8_t reg, uint8_t value) {
        alone.write_address(t, reg);
        alone.write_data(t, value);
    });
    m.run_for(7'300'000);
    opl_key_on_note();
    m.run_for(20'000'000);
    m.sound_flush();
    std::vector<int16_t> expected(pumped.size());
    alone.advance_to(m.now());
    ASSERT_EQ(alone.drain(expected.data(), expected.size()), pumped.size());
    EXPECT_EQ(pumped, expected);
    size_t first_sound = 0;
    while (first_sound < pumped.size() && pumped[first_sound] == 0) ++first_sound;
    EXPECT_GT(first_sound, emu::Opl2::samples_before(7'300'000));
    EXPECT_LT(first_sound, pumped.size());
}

// Nobody listening: no samples are made, yet timer 1 runs out on time for a detection.
TEST(SoundPumpTiming, WithoutAListenerTheTimersStillRun) {
    emu::Machine m(emu::Config{});
    emu::Binding bind(m);
    pc::out8(0x388, 0x02);
    pc::out8(0x389, 0xFF);
    pc::out8(0x388, 0x04);
    pc::out8(0x389, 0x21);
    m.run_for(100'000);
    EXPECT_EQ(pc::in8(0x388) & 0xE0, 0xC0);
    EXPECT_EQ(m.opl()->queued(), 0u);
}

}  // namespace
}  // namespace emutest
