// The 50 Hz interrupt: hooking vector 08h, the PIT rates, and passing the BIOS its ticks.
#include <gtest/gtest.h>

#include <vector>

#include "music/rad.h"
#include "music/timer.h"
#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/music/music_fixture.h"
#include "tests/music/rad_module_builder.h"

namespace radtest {
namespace {

struct PortWrite {
    uint16_t port;
    uint8_t value;
    bool operator==(const PortWrite&) const = default;
};

class TimerTest : public MusicTest {
protected:
    TimerTest() = default;
    explicit TimerTest(const emu::Config& config) : MusicTest(config) {}

    void SetUp() override {
        machine.on_port = [this](const emu::PortAccess& a) {
            if (!a.is_out) return;
            if (a.port == 0x20 && a.value == 0x20) eoi_at_count.push_back(bios_ticks());
            if (a.port == 0x40 || a.port == 0x43) pit.push_back({a.port, uint8_t(a.value)});
        };
    }
    void TearDown() override {
        machine.on_port = nullptr;
        if (started) timer_stop();
    }

    pc::FarPtr vector08() {
        return pc::FarPtr{
            static_cast<uint16_t>(emu::Probe(machine).memory(0x20) | emu::Probe(machine).memory(0x21) << 8),
            static_cast<uint16_t>(emu::Probe(machine).memory(0x22) | emu::Probe(machine).memory(0x23) << 8)};
    }
    uint32_t bios_ticks() {
        uint32_t t = 0;
        for (int i = 3; i >= 0; --i) t = t << 8 | emu::Probe(machine).memory(0x46C + i);
        return t;
    }
    void start() {
        timer_start();
        started = true;
    }
    // Runs the machine until the music handler has taken one more interrupt.
    void next_interrupt() {
        uint16_t before = bios_tick_accumulator;
        for (long i = 0; i < 200000 && bios_tick_accumulator == before; ++i) {
            pc::in8(0x61);
        }
        ASSERT_NE(bios_tick_accumulator, before) << "no timer interrupt arrived";
    }

    std::vector<uint32_t> eoi_at_count;  // the BIOS tick count as each EOI went out
    std::vector<PortWrite> pit;
    bool started = false;
};

TEST_F(TimerTest, StartSavesTheVectorHooksTheHandlerAndSetsFiftyHertz) {
    pc::FarPtr bios = vector08();
    start();
    EXPECT_EQ(old_timer_vector.offset, bios.offset);
    EXPECT_EQ(old_timer_vector.segment, bios.segment);
    pc::FarPtr hooked = vector08();
    pc::FarPtr entry = pc::interrupt_entry(timer_handler);
    EXPECT_EQ(hooked.offset, entry.offset);
    EXPECT_EQ(hooked.segment, entry.segment);
    EXPECT_EQ(timer_divisor, 23863);
    EXPECT_EQ(bios_tick_accumulator, 0);
    EXPECT_EQ(pit, (std::vector<PortWrite>{{0x43, 0x36}, {0x40, 0x37}, {0x40, 0x5D}}));
    EXPECT_NE(pc::flags_read() & emu::kFlagIf, 0) << "interrupts left disabled";
}

TEST_F(TimerTest, StopRestoresExactlyTheSavedVectorAndDivisorZero) {
    pc::FarPtr bios = vector08();
    start();
    for (int i = 0; i < 4; ++i) next_interrupt();
    pit.clear();
    timer_stop();
    started = false;
    pc::FarPtr restored = vector08();
    EXPECT_EQ(restored.offset, bios.offset);
    EXPECT_EQ(restored.segment, bios.segment);
    EXPECT_EQ(pit, (std::vector<PortWrite>{{0x43, 0x36}, {0x40, 0x00}, {0x40, 0x00}}));
    EXPECT_NE(pc::flags_read() & emu::kFlagIf, 0);

    // From here the BIOS alone takes the interrupts, 65536 PIT counts apart.
    uint16_t accumulator = bios_tick_accumulator;
    emu::Nanos tick_times[3] = {};
    for (emu::Nanos& at : tick_times) {
        uint32_t ticks = bios_ticks();
        while (bios_ticks() == ticks) pc::in8(0x61);
        at = machine.now();
    }
    EXPECT_EQ(bios_tick_accumulator, accumulator);
    emu::Nanos period = tick_times[2] - tick_times[1];
    EXPECT_NEAR(static_cast<double>(period), 65536.0 * 1e9 / 1193182.0, 2000.0);
}

TEST_F(TimerTest, PitSetRateDropsTheRemainder) {
    struct Case {
        uint16_t hz;
        uint16_t divisor;
    };
    for (Case c : {Case{50, 23863}, Case{100, 11931}, Case{19, 62798}, Case{1000, 1193}}) {
        pit.clear();
        bios_tick_accumulator = 1234;
        pit_set_rate(c.hz);
        EXPECT_EQ(timer_divisor, c.divisor);
        EXPECT_EQ(bios_tick_accumulator, 0);
        EXPECT_EQ(pit, (std::vector<PortWrite>{
                           {0x43, 0x36}, {0x40, uint8_t(c.divisor & 0xFF)}, {0x40, uint8_t(c.divisor >> 8)}}));
    }
}

// The previous handler gets interrupts 3, 6, 9, 11, 14, ...: floor(n x 23863 / 65536)
// of the first n. Every interrupt sees exactly one EOI: on those passed on it is the
// BIOS's, sent after its count, so the music handler sent none of its own.
TEST_F(TimerTest, PreviousHandlerTakesEveryInterruptOnWhichTheAccumulatorCarries) {
    start();
    std::vector<int> passed_on;
    for (int n = 1; n <= 25; ++n) {
        uint32_t ticks = bios_ticks();
        eoi_at_count.clear();
        next_interrupt();
        bool bios_ran = bios_ticks() != ticks;
        if (bios_ran) passed_on.push_back(n);
        EXPECT_EQ(eoi_at_count, (std::vector<uint32_t>{bios_ticks()})) << "interrupt " << n;
    }
    EXPECT_EQ(passed_on, (std::vector<int>{3, 6, 9, 11, 14, 17, 20, 22, 25}));
}

TEST_F(TimerTest, FirstInterruptPlaysLineZeroBeforeTheEndOfInterrupt) {
    ASSERT_TRUE(load(ModuleBuilder().speed(3).pattern(0, Pattern{{Line{0, {note(0, 4, 10)}}}}).build()));
    std::vector<uint16_t> order;  // 389h for a data write, 20h for the EOI
    auto pit_and_eoi = machine.on_port;
    machine.on_port = [&order, pit_and_eoi](const emu::PortAccess& a) {
        if (a.is_out && (a.port == 0x389 || a.port == 0x20)) order.push_back(a.port);
        pit_and_eoi(a);
    };
    start();
    next_interrupt();
    EXPECT_EQ(chip(0xB0), 0x20 | (4 << 2) | (611 >> 8));
    EXPECT_EQ(chip(0xA0), 611 & 0xFF);
    EXPECT_EQ(rad_player.current_line, 1);
    EXPECT_EQ(rad_player.tick_countdown, 2);
    EXPECT_EQ(order, (std::vector<uint16_t>{0x389, 0x389, 0x389, 0x20}));
}

// A refused module leaves the player describing nothing: the interrupt still keeps the
// BIOS clock but never runs the player.
TEST_F(TimerTest, AfterARefusedModuleTheHandlerLeavesThePlayerAlone) {
    EXPECT_FALSE(load(ModuleBuilder().version(0x11).pattern(0, Pattern{{Line{0, {note(0, 4, 10)}}}}).build()));
    start();
    uint32_t ticks = bios_ticks();
    for (int n = 0; n < 12; ++n) next_interrupt();
    EXPECT_TRUE(take_writes().empty());
    EXPECT_EQ(rad_player.current_line, 0);
    EXPECT_EQ(bios_ticks() - ticks, 4u);  // interrupts 3, 6, 9 and 11
}

// No card: the count runs without synthesis behind it, so 65,536 interrupts stay quick.
class TimerLongRunTest : public TimerTest {
protected:
    static emu::Config no_card() {
        emu::Config config;
        config.adlib = false;
        return config;
    }
    TimerLongRunTest() : TimerTest(no_card()) {}
};

// Every interrupt sends one EOI (the music handler's or the BIOS's), so counting EOIs
// counts interrupts; the BIOS count is taken as the 65,536th goes out.
TEST_F(TimerLongRunTest, PreviousHandlerRuns23863TimesIn65536Interrupts) {
    start();
    uint32_t ticks = bios_ticks();
    int interrupts = 0;
    uint32_t at_65536 = 0;
    machine.on_port = [&](const emu::PortAccess& a) {
        if (a.is_out && a.port == 0x20 && a.value == 0x20 && ++interrupts == 65536) {
            at_65536 = bios_ticks();
        }
    };
    machine.schedule_key(machine.now() + 65537ull * 20'000'000ull, 0x1C0D);
    pc::bios_key_wait();
    ASSERT_GE(interrupts, 65536);
    EXPECT_EQ(at_65536 - ticks, 23863u);
}

}  // namespace
}  // namespace radtest
