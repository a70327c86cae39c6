// IRQ 0: the PIT's rate, the 8259A's in-service bit, the interrupt flag, host handlers
// on vector 08h, chaining, and the BIOS's own tick handler.
#include <vector>

#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

// Each vector takes four bytes in segment 0, so vector 8 starts at 8 x 4 = 20h: the offset word
// first, then the segment at 22h.
constexpr uint16_t kVector08 = 0x20;
constexpr emu::Nanos kSecond = 1'000'000'000;

// The handler takes no arguments, so it and the tests exchange settings and results through one
// global of this type.
struct Calls {
    std::vector<emu::Nanos> times;
    emu::Machine* machine = nullptr;
    bool send_eoi = true;
    bool interrupts_were_enabled = false;
    // A segment of 0 means that the handler does not chain.
    pc::FarPtr chain_to{0, 0};
};
Calls calls;

void counting_handler() {
    calls.times.push_back(calls.machine->now());
    calls.interrupts_were_enabled |= emu::Probe(*calls.machine).interrupts_enabled();
    if (calls.chain_to.segment != 0) {
        // The chained BIOS handler sends the end of interrupt itself, so this path returns before
        // the handler's own.
        pc::interrupt_chain(calls.chain_to);
        return;
    }
    if (calls.send_eoi) {
        pc::out8(0x20, 0x20);
    }
}

class TimerTest : public EmuTest {
protected:
    TimerTest() {
        // The global outlives a test, so each one starts from fresh values. The machine pointer
        // must be set before a tick reaches the handler, which reads the clock through it.
        calls = Calls{};
        calls.machine = &machine;
        machine.on_frame = nullptr;  // long runs: no frames kept
    }
    pc::FarPtr saved_vector() { return {pc::peek16(0, kVector08), pc::peek16(0, kVector08 + 2)}; }
    void install() {
        // The vector is written as two words. With interrupts on, a tick between them could jump
        // through a new offset and an old segment.
        pc::disable_interrupts();
        pc::FarPtr entry = pc::interrupt_entry(counting_handler);
        pc::poke16(0, kVector08, entry.offset);
        pc::poke16(0, kVector08 + 2, entry.segment);
        pc::enable_interrupts();
    }
    void pit_divisor(uint16_t divisor) {
        // 36h selects channel 0, low byte then high byte, mode 3. Divisor 23863 is 5D37h, so 37h
        // goes out first, then 5Dh. A divisor of 0 counts as 65536.
        pc::out8(0x43, 0x36);
        pc::out8(0x40, static_cast<uint8_t>(divisor));
        pc::out8(0x40, static_cast<uint8_t>(divisor >> 8));
    }
    uint32_t ticks() { return pc::peek16(0x40, 0x6C) | static_cast<uint32_t>(pc::peek16(0x40, 0x6E)) << 16; }
};

TEST_F(TimerTest, TheBiosVectorPointsAtItsOwnHandler) {
    pc::FarPtr v = saved_vector();
    EXPECT_EQ(v.segment, 0xF000);
    EXPECT_EQ(v.offset, 0xFEA5);
}

struct RateCase {
    uint16_t divisor;
    double hz;
};

TEST_F(TimerTest, AHandlerInVector08hIsCalledAtTheProgrammedRate) {
    // About 50 Hz, 18.2 Hz and 1000 Hz.
    const RateCase cases[] = {{23863, 1193182.0 / 23863}, {0, 1193182.0 / 65536}, {1193, 1000.15}};
    install();
    for (const RateCase& c : cases) {
        calls.times.clear();
        pit_divisor(c.divisor);
        machine.run_for(2 * kSecond);
        SCOPED_TRACE(c.divisor);
        EXPECT_NEAR(static_cast<double>(calls.times.size()), 2 * c.hz, 1.0);
        ASSERT_GE(calls.times.size(), 3u);
        // Measured from the second call on, since the first may still depend on the count that was
        // running when the divisor changed.
        double period = static_cast<double>(calls.times[2] - calls.times[1]);
        EXPECT_NEAR(period, 1e9 / c.hz, 2000.0);
    }
    EXPECT_FALSE(calls.interrupts_were_enabled);
    EXPECT_TRUE(emu::Probe(machine).interrupts_enabled());  // the IRET restored the flag
}

TEST_F(TimerTest, AHandlerIsNotReenteredBeforeTheEndOfInterrupt) {
    calls.send_eoi = false;
    install();
    pit_divisor(23863);
    machine.run_for(kSecond);
    // Some 50 edges pass in the second, but without an end of interrupt the in-service bit holds
    // back every one after the first.
    EXPECT_EQ(calls.times.size(), 1u);
    EXPECT_TRUE(emu::Probe(machine).irq0_in_service());
    pc::out8(0x20, 0x0B);  // OCW3: read the in-service register
    EXPECT_EQ(pc::in8(0x20) & 1, 1);

    pc::out8(0x20, 0x20);  // the end of interrupt lets the pending request through
    pc::in8(0x80);
    EXPECT_EQ(calls.times.size(), 2u);
}

TEST_F(TimerTest, WithInterruptsDisabledRequestsWaitAndCollapseIntoOne) {
    install();
    pit_divisor(1193);  // 1 kHz
    pc::disable_interrupts();
    // About 50 requests fall due in these 50 ms. The controller keeps one request bit per line, so
    // a single call is left once interrupts are back on.
    machine.run_for(50'000'000);
    EXPECT_TRUE(calls.times.empty());
    pc::enable_interrupts();
    pc::in8(0x80);
    EXPECT_EQ(calls.times.size(), 1u);
}

TEST_F(TimerTest, AMaskedIrq0IsNotDelivered) {
    install();
    pit_divisor(1193);
    // Bit 0 of the mask register covers IRQ 0. A request made while masked stays pending, which is
    // why one call follows the unmasking.
    pc::out8(0x21, 0x01);
    machine.run_for(10'000'000);
    EXPECT_TRUE(calls.times.empty());
    pc::out8(0x21, 0x00);
    pc::in8(0x80);
    EXPECT_EQ(calls.times.size(), 1u);
}

TEST_F(TimerTest, TheBiosHandlerCounts18Point2065TicksASecond) {
    uint32_t start = ticks();
    machine.run_for(100 * kSecond);
    // Edges at k x 65536 / 1,193,182 s: 1820 of them in 100 s.
    EXPECT_EQ(ticks() - start, 1820u);
    EXPECT_FALSE(emu::Probe(machine).irq0_in_service());
}

TEST_F(TimerTest, ChainingToTheSavedBiosVectorCountsTheTickAndSendsTheEoi) {
    // Must be read before install() overwrites the vector, or the handler would chain to itself.
    calls.chain_to = saved_vector();
    install();
    uint32_t start = ticks();
    machine.run_for(kSecond);
    EXPECT_EQ(calls.times.size(), 18u);
    EXPECT_EQ(ticks() - start, 18u);
    EXPECT_FALSE(emu::Probe(machine).irq0_in_service());
}

TEST(TimerMidnight, TheTickCounterRollsOverAfter1800AFhAndSetsTheDayFlag) {
    emu::Config config = quiet_config();
    // 1800AFh is the last count of the day; the next tick wraps to 0 and sets the flag at 40:70h.
    config.ticks_at_power_on = 0x1800AF;
    emu::Machine m(config);
    emu::Binding bind(m);
    EXPECT_EQ(pc::bios_ticks_low(), 0x00AF);
    // A tick comes about every 54.9 ms, so 60 ms holds one but not two.
    m.run_for(60'000'000);  // one tick
    EXPECT_EQ(pc::peek16(0x40, 0x6C), 0);
    EXPECT_EQ(pc::peek16(0x40, 0x6E), 0);
    EXPECT_EQ(pc::peek8(0x40, 0x70), 1);
}

TEST(TimerEntries, TheSameHandlerGetsTheSameFarAddress) {
    emu::Machine m(quiet_config());
    emu::Binding bind(m);
    pc::FarPtr a = pc::interrupt_entry(counting_handler);
    pc::FarPtr b = pc::interrupt_entry(counting_handler);
    EXPECT_EQ(a.segment, emu::kEntrySegment);
    EXPECT_EQ(a.offset, b.offset);
}

}  // namespace
}  // namespace emutest
