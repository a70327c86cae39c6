// The machine's one port to its host: yields at every grant with the next own event,
// keys and stop requests given at a yield, the refreshes, the sound and the keys taken
// reported through it, and the sound sink set in any order.
#include <algorithm>
#include <functional>
#include <vector>

#include "pc/emu/host_port.h"
#include "pc/emu/opl2/opl2.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

struct Yield {
    emu::Nanos now;
    emu::Nanos next_event;
};

// Grants `slice` at a time and runs `at_yield` at each yield.
class TestHost : public emu::HostPort {
public:
    explicit TestHost(emu::Nanos slice) : slice_(slice) {}
    emu::Nanos yield(emu::Nanos now, emu::Nanos next_event) override {
        yields.push_back({now, next_event});
        if (at_yield) at_yield(now);
        return now + slice_;
    }
    bool takes_frames() const override { return frames_taken; }
    bool takes_sound() const override { return sound_taken; }
    void frame(const emu::Frame& f) override { frames.push_back(f); }
    void sound(const int16_t* s, size_t n) override { heard.insert(heard.end(), s, s + n); }
    void key_taken(emu::Nanos now, uint16_t key) override { taken.push_back({now, key}); }

    std::vector<Yield> yields;
    std::function<void(emu::Nanos)> at_yield;
    bool frames_taken = false;
    bool sound_taken = false;
    std::vector<emu::Frame> frames;
    std::vector<int16_t> heard;
    struct Taken {
        emu::Nanos now;
        uint16_t key;
    };
    std::vector<Taken> taken;

private:
    emu::Nanos slice_;
};

class HostPortTest : public EmuTest {};

TEST_F(HostPortTest, AnIdleMachineYieldsAtEveryGrantWithItsNextEvent) {
    TestHost host(2'000'000);
    machine.host_attach(&host, 1'000'000);
    machine.run_for(20'000'000);
    ASSERT_EQ(host.yields.size(), 10u);  // at 1, 3, ... 19 ms
    for (size_t i = 0; i < host.yields.size(); ++i) {
        EXPECT_EQ(host.yields[i].now, 1'000'000 + i * 2'000'000) << i;
        // The machine's own next event: a block of sound every 5 ms comes first.
        emu::Nanos sound = (host.yields[i].now / emu::kSoundInterval + 1) * emu::kSoundInterval;
        EXPECT_GT(host.yields[i].next_event, host.yields[i].now) << i;
        EXPECT_LE(host.yields[i].next_event, sound) << i;
    }
    machine.host_attach(nullptr, emu::kNever);
    machine.run_for(20'000'000);
    EXPECT_EQ(host.yields.size(), 10u);
}

TEST_F(HostPortTest, AKeyPressedAtAYieldEndsAKeyWaitThere) {
    TestHost host(3'000'000);
    host.at_yield = [&](emu::Nanos now) {
        if (now >= 40'000'000 && now < 43'000'000) machine.press_key(0x1C0D);
    };
    machine.host_attach(&host, 1'000'000);
    EXPECT_EQ(pc::bios_key_wait(), 0x1C0D);
    EXPECT_EQ(machine.now() / 1'000'000, 40u + emu::kServiceCost / 1'000'000);
}

void wait_for_a_key() {
    pc::bios_key_wait();
    pc::dos_exit(1);
}

TEST(HostPortStop, AStopRequestedAtAYieldEndsTheRunThere) {
    emu::Machine m(quiet_config());
    TestHost host(5'000'000);
    host.at_yield = [&](emu::Nanos now) {
        if (now >= 50'000'000) m.request_stop();
    };
    m.host_attach(&host, 5'000'000);
    EXPECT_EQ(m.run(wait_for_a_key), std::nullopt);
    EXPECT_EQ(m.now(), 50'000'000u);
    // The final screen of a stopped machine ends at once too.
    EXPECT_FALSE(m.linger(1'000'000'000));
}

// A note keyed on; the sound sink is set after the machine is bound, then cleared.
std::vector<int16_t> note_samples(emu::Machine& m, bool clear_sink) {
    emu::Binding bind(m);
    std::vector<int16_t> heard;
    m.on_sound([&](const int16_t* s, size_t n) { heard.insert(heard.end(), s, s + n); });
    if (clear_sink) m.on_sound(nullptr);
    opl_key_on_note();
    m.run_for(20'000'000);
    return heard;
}

TEST(HostPortSound, ASinkSetAfterBindingHearsTheNoteAndAClearedOneStopsTheSynthesis) {
    emu::Machine heard_machine(emu::Config{});
    std::vector<int16_t> heard = note_samples(heard_machine, false);
    EXPECT_GT(std::count_if(heard.begin(), heard.end(), [](int16_t s) { return s != 0; }), 500);

    emu::Machine cleared(emu::Config{});
    EXPECT_TRUE(note_samples(cleared, true).empty());
    EXPECT_EQ(cleared.opl()->queued(), 0u);  // nothing synthesised for nobody
}

// What the host takes is asked when it attaches: only a taker gets refreshes (drawn, as
// the refresh observer's are) and sound.
TEST(HostPortOutput, RefreshesAndSoundReachOnlyAHostThatTakesThem) {
    const struct { bool frames, sound; } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        emu::Machine m(emu::Config{});
        TestHost host(1'000'000);
        host.frames_taken = c.frames;
        host.sound_taken = c.sound;
        std::vector<emu::Frame> observed;
        m.on_frame = [&](const emu::Frame& f) { observed.push_back(f); };
        m.host_attach(&host, 1'000'000);
        emu::Binding bind(m);
        m.run_for(100'000'000);
        SCOPED_TRACE(testing::Message() << "frames " << c.frames << ", sound " << c.sound);
        ASSERT_EQ(host.frames.size(), c.frames ? observed.size() : 0u);
        for (size_t i = 0; i < host.frames.size(); ++i) {
            EXPECT_EQ(host.frames[i].number, observed[i].number);
            EXPECT_EQ(host.frames[i].pixels, observed[i].pixels);
            EXPECT_EQ(host.frames[i].width, 720);
        }
        // Every sample that starts in the 100 ms at 49,716 Hz.
        EXPECT_EQ(host.heard.size(), c.sound ? (100 * emu::Opl2::kSampleRate + 999) / 1000 : 0u);
    }
}

// Only keys the host pressed are reported, each when the program takes it out of the
// buffer; one that met a full buffer never is.
TEST(HostPortKeys, AKeyTheHostPressedIsReportedWhenTheProgramTakesIt) {
    emu::Machine m(quiet_config());
    TestHost host(1'000'000);
    for (int i = 0; i < 16; ++i) m.press_key(static_cast<uint16_t>(0x1E61 + i));  // the 16th is lost
    m.schedule_key(2'000'000, 0x3920);
    m.host_attach(&host, 1'000'000);
    host.at_yield = [&](emu::Nanos now) { EXPECT_TRUE(host.taken.empty()) << "before the program ran, at " << now; };
    emu::Binding bind(m);
    // The buffer holds 15 of the host's keys now; the scheduled key comes after them.
    EXPECT_EQ(pc::bios_key_wait(), 0x1E61);
    ASSERT_EQ(host.taken.size(), 1u);
    EXPECT_EQ(host.taken[0].key, 0x1E61);
    EXPECT_EQ(host.taken[0].now, m.now() - emu::kServiceCost);
    host.at_yield = nullptr;
    for (int i = 1; i < 15; ++i) EXPECT_EQ(pc::bios_key_wait(), 0x1E61 + i);
    EXPECT_EQ(host.taken.size(), 15u);
    EXPECT_EQ(pc::bios_key_wait(), 0x3920);  // the scheduled one: not the host's
    EXPECT_EQ(host.taken.size(), 15u);
    m.press_key(0x1C0D);
    EXPECT_TRUE(pc::bios_key_available());  // a look takes nothing
    EXPECT_EQ(host.taken.size(), 15u);
    EXPECT_EQ(pc::bios_key_wait(), 0x1C0D);
    ASSERT_EQ(host.taken.size(), 16u);
    EXPECT_EQ(host.taken.back().key, 0x1C0D);
}

}  // namespace
}  // namespace emutest
