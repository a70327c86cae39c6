// The block operations of pc/pc.h act exactly as the loops of single calls they stand
// for: the same effect and the same virtual time.
#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

class BlockOpsTest : public EmuTest {
protected:
    BlockOpsTest() {
        pc::bios_set_mode(0x13);
        pc::disable_interrupts();  // no BIOS tick inside the measured calls
    }
    // Chain-4: byte o of the window is byte o & ~3 of plane o & 3.
    uint8_t screen(uint16_t offset) {
        return emu::Probe(machine).plane_byte(offset & 3, static_cast<uint16_t>(offset & ~3u));
    }
};

TEST_F(BlockOpsTest, RowCopyPutsEachRowAtItsPitchAndWrapsPast65535) {
    const uint8_t source[3 * 5] = {1, 2, 3, 4, 0, 5, 6, 7, 8, 0, 9, 10, 11, 12, 0};
    const uint16_t first = 65536 - 320 - 1;  // row 1 ends past 65535, row 2 starts at 319
    const emu::Nanos t0 = machine.now();
    pc::vram_copy_rows(first, 320, source, 5, 4, 3);
    EXPECT_EQ(machine.now() - t0, 3 * 4 * emu::kVramByteCost);
    const uint16_t starts[3] = {first, 65535, 319};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(screen(static_cast<uint16_t>(starts[row] + column)), source[row * 5 + column])
                << row << ", " << column;
    EXPECT_EQ(screen(323), 0);  // the source's fifth column is not copied
}

TEST_F(BlockOpsTest, BlockOutWritesEveryByteToThePortInTurn) {
    const uint8_t colours[6] = {1, 2, 3, 61, 62, 63};
    pc::out8(0x3C8, 10);
    const emu::Nanos t0 = machine.now();
    pc::out8_block(0x3C9, colours, sizeof colours);
    EXPECT_EQ(machine.now() - t0, 6 * emu::kPortCost);
    pc::out8(0x3C7, 10);
    for (const uint8_t c : colours) EXPECT_EQ(pc::in8(0x3C9), c);
}

TEST_F(BlockOpsTest, RepeatedReadsTakeTheTimeOfAsManyReads) {
    const emu::Nanos t0 = machine.now();
    pc::in8_repeat(0x3DA, 100);
    EXPECT_EQ(machine.now() - t0, 100 * emu::kPortCost);
    pc::in8_repeat(0x3DA, 0);
    EXPECT_EQ(machine.now() - t0, 100 * emu::kPortCost);
}

}  // namespace
}  // namespace emutest
