// A timer interrupt that comes due inside a block copy or fill is taken between two of
// its bytes, at its own time; the block then finishes after the handler.
#include <vector>

#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

struct Seen {
    emu::Nanos time = 0;
    uint8_t before_edge = 0;  // the byte written just before the interrupt's time
    uint8_t after_edge = 0;   // the byte at the interrupt's time
};

emu::Machine* g_machine = nullptr;
uint32_t g_edge_byte = 0;  // offset of the first byte at or after the edge
std::vector<Seen> g_seen;

void probe_handler() {
    emu::Probe probe(*g_machine);
    uint32_t at = g_edge_byte;
    g_seen.push_back({g_machine->now(),
                      probe.plane_byte(static_cast<int>((at - 1) & 3), static_cast<uint16_t>((at - 1) & ~3u)),
                      probe.plane_byte(static_cast<int>(at & 3), static_cast<uint16_t>(at & ~3u))});
    pc::out8(0x20, 0x20);
}

struct BlockCase {
    const char* name;
    bool copy;
    bool interrupts_on;
};

class BlockInterrupt : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockInterrupt, TheTickComesBetweenTwoBytesAtItsTime) {
    const BlockCase& c = GetParam();
    emu::Machine m(quiet_config());
    emu::Binding bind(m);
    g_machine = &m;
    g_seen.clear();
    pc::bios_set_mode(0x13);
    pc::disable_interrupts();
    pc::FarPtr entry = pc::interrupt_entry(probe_handler);
    pc::poke16(0, 0x20, entry.offset);
    pc::poke16(0, 0x22, entry.segment);
    pc::out8(0x43, 0x34);
    pc::out8(0x40, 0x00);
    pc::out8(0x40, 0x10);  // 1000h clocks: 3.43 ms from the load
    const emu::Nanos edge = m.now() - emu::kPortCost + 3'432'838;
    if (c.interrupts_on) pc::enable_interrupts();
    const emu::Nanos start = m.now();
    g_edge_byte = static_cast<uint32_t>((edge - start + emu::kVramByteCost - 1) / emu::kVramByteCost);
    const std::vector<uint8_t> source(60000, 0x5A);
    if (c.copy) {
        pc::vram_copy(0, source.data(), 60000);
    } else {
        pc::vram_fill(0, 0x5A, 60000);
    }
    const emu::Nanos end = start + 60000 * emu::kVramByteCost;
    if (c.interrupts_on) {
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_GE(g_seen[0].time, edge + emu::kInterruptCost);
        EXPECT_LT(g_seen[0].time, edge + emu::kInterruptCost + emu::kVramByteCost);
        EXPECT_EQ(g_seen[0].before_edge, 0x5A);
        EXPECT_EQ(g_seen[0].after_edge, 0x00);
        // The handler's entry and its EOI come on top of the block's own time.
        EXPECT_EQ(m.now(), end + emu::kInterruptCost + emu::kPortCost);
    } else {
        EXPECT_TRUE(g_seen.empty());
        EXPECT_EQ(m.now(), end);
        pc::enable_interrupts();
        pc::in8(0x21);  // the first call after sti takes the waiting interrupt
        ASSERT_EQ(g_seen.size(), 1u);
        EXPECT_EQ(g_seen[0].time, end + emu::kMemoryCost + emu::kInterruptCost);
        EXPECT_EQ(g_seen[0].after_edge, 0x5A);
    }
    EXPECT_EQ(emu::Probe(m).plane_byte(3, 59996), 0x5A);  // the block finished
}

INSTANTIATE_TEST_SUITE_P(Blocks, BlockInterrupt,
                         ::testing::Values(BlockCase{"Fill", false, true}, BlockCase{"Copy", true, true},
                                           BlockCase{"FillWithInterruptsOff", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace emutest
