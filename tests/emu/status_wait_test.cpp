// pc::in8_until on 3DAh against the loop of in8 calls it stands for, each on a machine
// of its own: the values and times of its returns, the interrupts and refreshes between
// the reads, what a timer handler reads from 3DAh meanwhile, where a time limit stops
// the wait, and (when the bus is watched) every port access, in both clock modes.
#include <optional>
#include <tuple>
#include <vector>

#include "pc/emu/vga/vga.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

constexpr uint16_t kStatusPort = 0x3DA;
constexpr emu::Nanos kMs = 1'000'000;

struct Wait {
    uint8_t mask;
    uint8_t value;
};

struct WaitCase {
    const char* name;
    emu::Nanos start;  // idle time before the first wait
    std::vector<Wait> waits;
    uint16_t pit_divisor = 0;       // a handler of our own on IRQ 0 at this rate (0: the BIOS's)
    std::optional<uint64_t> limit;  // the machine's time limit
};

struct Outcome {
    std::vector<std::pair<uint8_t, emu::Nanos>> returns;  // each wait's value and the time after it
    std::vector<emu::Nanos> interrupts;
    std::vector<emu::Nanos> refreshes;
    std::vector<std::pair<emu::Nanos, uint8_t>> handler_reads;  // the handler's own 3DAh reads
    std::vector<std::tuple<emu::Nanos, uint16_t, bool, uint16_t>> ports;
    bool stopped = false;
    emu::Nanos end = 0;
};

Outcome* g_outcome = nullptr;
emu::Machine* g_machine = nullptr;

void reading_handler() {
    const emu::Nanos at = g_machine->now();
    g_outcome->handler_reads.emplace_back(at, pc::in8(kStatusPort));
    pc::out8(0x20, 0x20);
}

uint8_t loop_until(Wait w) {
    for (;;) {
        const uint8_t v = pc::in8(kStatusPort);
        if ((v & w.mask) == w.value) return v;
    }
}

Outcome run_case(const WaitCase& c, emu::ClockMode clock, bool watched, bool call) {
    emu::Config config = quiet_config();
    config.clock = clock;
    config.time_limit = c.limit;
    emu::Machine machine(config);
    emu::Binding binding(machine);
    Outcome out;
    g_outcome = &out;
    g_machine = &machine;
    machine.on_interrupt = [&out](emu::Nanos at, uint8_t) { out.interrupts.push_back(at); };
    machine.on_refresh = [&out](emu::Nanos at) { out.refreshes.push_back(at); };
    if (watched) {
        machine.on_port = [&out](const emu::PortAccess& a) {
            out.ports.emplace_back(a.time, a.port, a.is_out, a.value);
        };
    }
    try {
        machine.run_for(c.start);
        if (c.pit_divisor) {
            pc::disable_interrupts();
            const pc::FarPtr entry = pc::interrupt_entry(reading_handler);
            pc::poke16(0, 0x20, entry.offset);
            pc::poke16(0, 0x22, entry.segment);
            pc::out8(0x43, 0x34);
            pc::out8(0x40, static_cast<uint8_t>(c.pit_divisor));
            pc::out8(0x40, static_cast<uint8_t>(c.pit_divisor >> 8));
            pc::enable_interrupts();
        }
        for (const Wait& w : c.waits) {
            const uint8_t v = call ? pc::in8_until(kStatusPort, w.mask, w.value) : loop_until(w);
            out.returns.emplace_back(v, machine.now());
        }
    } catch (const emu::StopRequested&) {
        out.stopped = true;
    }
    out.end = machine.now();
    machine.on_port = nullptr;
    return out;
}

const Wait kOutOfRetrace{0x08, 0x00};
const Wait kRetrace{0x08, 0x08};
const std::vector<Wait> kRetraceWaits = {kOutOfRetrace, kRetrace, kOutOfRetrace, kRetrace, kOutOfRetrace, kRetrace};
const emu::Nanos kInsideRetrace = emu::vga_line_start(emu::kRetraceFirstLine) + 20'000;

const WaitCase kCases[] = {
    {"RetraceFromTheDisplay", 1'234'567, kRetraceWaits, 0, {}},
    {"RetraceFromInsideIt", kInsideRetrace, kRetraceWaits, 0, {}},
    {"RetraceFromItsFirstNanosecond", emu::vga_line_start(emu::kRetraceFirstLine), kRetraceWaits, 0, {}},
    {"BlankingAndDisplay", 3'000'333, {{0x01, 0x01}, {0x01, 0x00}, {0x01, 0x01}, {0x09, 0x01}, {0x09, 0x00}}, 0, {}},
    {"RetraceAndBlankingTogether", 7'777'777, {{0x09, 0x09}, {0x09, 0x01}, {0x09, 0x09}, {0x00, 0x00}}, 0, {}},
    {"TimerTicksInTheMiddle", 2'500'001, kRetraceWaits, 1500, {}},
    {"TimerFasterThanALine", 5'000'000, {kRetrace, {0x01, 0x00}, kOutOfRetrace, kRetrace}, 30, {}},
    {"TimeLimitInsideAWait", 1'000'000, kRetraceWaits, 2000, 9 * kMs + 123},
    {"TimeLimitOnAStatusNeverRead", kInsideRetrace, {kOutOfRetrace, {0x10, 0x10}}, 0, 40 * kMs + 5},
    {"TimeLimitOnARead", kMs, {kRetrace}, 0, 6 * kMs},
    {"TimeLimitAlreadyPassed", 3 * kMs, {kRetrace}, 0, 3 * kMs},
};

void expect_same(const Outcome& call, const Outcome& loop) {
    EXPECT_EQ(call.returns, loop.returns);
    EXPECT_EQ(call.interrupts, loop.interrupts);
    EXPECT_EQ(call.refreshes, loop.refreshes);
    EXPECT_EQ(call.handler_reads, loop.handler_reads);
    EXPECT_EQ(call.ports, loop.ports);
    EXPECT_EQ(call.stopped, loop.stopped);
    EXPECT_EQ(call.end, loop.end);
}

using Param = std::tuple<WaitCase, emu::ClockMode, bool>;

class StatusWait : public ::testing::TestWithParam<Param> {};

TEST_P(StatusWait, IsTheLoopOfReads) {
    const auto& [c, clock, watched] = GetParam();
    const Outcome loop = run_case(c, clock, watched, false);
    const Outcome call = run_case(c, clock, watched, true);
    expect_same(call, loop);
    // The case does what its name says: the waits end, or the limit stops one.
    EXPECT_EQ(loop.stopped, c.limit.has_value());
    EXPECT_EQ(!loop.handler_reads.empty(), c.pit_divisor != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusWait,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(emu::ClockMode::deterministic, emu::ClockMode::realtime),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == emu::ClockMode::realtime ? "_Realtime" : "_Exact") +
                                    (std::get<2>(info.param) ? "_Watched" : "");
                         });

// Waits that start all over a refresh, with the timer running: starts some 4.9 lines
// apart fall on every piece of the status and at many places within each.
TEST(StatusWaitPhases, EveryStartGivesTheLoopsTimes) {
    for (const emu::ClockMode clock : {emu::ClockMode::deterministic, emu::ClockMode::realtime}) {
        for (emu::Nanos start = 100'000; start < 100'000 + 15 * kMs; start += 154'321) {
            const WaitCase c{"", start, {kOutOfRetrace, kRetrace, {0x01, 0x00}, {0x09, 0x01}}, 3000, {}};
            const Outcome loop = run_case(c, clock, false, false);
            const Outcome call = run_case(c, clock, false, true);
            ASSERT_EQ(call.returns, loop.returns) << start;
            ASSERT_EQ(call.handler_reads, loop.handler_reads) << start;
            ASSERT_EQ(call.end, loop.end) << start;
        }
    }
}

}  // namespace
}  // namespace emutest
