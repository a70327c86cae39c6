// The machine's one port to its host: yields at every grant with the next own event,
// keys and stop requests given at a yield, and the sound sink set in any order.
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
    std::vector<Yield> yields;
    std::function<void(emu::Nanos)> at_yield;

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

}  // namespace
}  // namespace emutest
