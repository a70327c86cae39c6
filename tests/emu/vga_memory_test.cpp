// Display memory through the sequencer (chain-4, unchained map mask) and the CRTC's
// scan of it (start address, offset, addressing mode).
#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

// Each test starts in mode 13h, which the constructor sets, then programs the sequencer (port
// 3C4h) and the CRTC (3D4h) and writes display memory. Results are checked at two levels: Probe
// reads a register or a plane's byte directly, while next_frame() runs the machine for a frame and
// pixel() reads what the CRTC scanned out of the planes. Planar tests call unchain() first and
// map_mask() before their writes, since the mask stays in force until it is changed.
class VgaMemoryTest : public EmuTest {
protected:
    VgaMemoryTest() { pc::bios_set_mode(0x13); }

    // The unchained 320x200 layout: four planes side by side, 80 bytes a row.
    void unchain() {
        // The low byte goes to the index port and the high byte to the data port after it, so
        // 0x0604 puts 06h into register 04h.
        pc::out16(0x3C4, 0x0604);  // memory mode: chain-4 off, odd/even off
        pc::out16(0x3D4, 0x0014);  // underline: doubleword addressing off
        pc::out16(0x3D4, 0xE317);  // mode control: byte addressing
    }
    void map_mask(uint8_t planes) { pc::out16(0x3C4, static_cast<uint16_t>(planes << 8 | 0x02)); }
    // The reference is to the last element of `frames`, so read its pixels before running further
    // frames.
    const emu::Frame& next_frame() {
        run_frames(1);
        return frames.back();
    }
};

TEST_F(VgaMemoryTest, SixteenBitOutWritesTheIndexThenTheData) {
    pc::out16(0x3C4, 0x0502);
    EXPECT_EQ(emu::Probe(machine).sequencer(2), 0x05);
    EXPECT_EQ(pc::in8(0x3C4), 0x02);
    pc::out16(0x3D4, 0x2813);
    EXPECT_EQ(emu::Probe(machine).crtc(0x13), 0x28);
    EXPECT_EQ(pc::in8(0x3D4), 0x13);
}

TEST_F(VgaMemoryTest, Mode13hChainsEveryFourthByteOfEachPlane) {
    pc::vram_write8(0, 11);
    pc::vram_write8(1, 12);
    // Chain-4 takes the plane from the low two address bits and clears them for the address within
    // the plane: 321 gives plane 1, address 320. On screen it is x 1 of row 1.
    pc::vram_write8(321, 13);
    EXPECT_EQ(emu::Probe(machine).plane_byte(0, 0), 11);
    EXPECT_EQ(emu::Probe(machine).plane_byte(1, 0), 12);
    EXPECT_EQ(emu::Probe(machine).plane_byte(1, 320), 13);
    const emu::Frame& f = next_frame();
    EXPECT_EQ(pixel(f, 0, 0), 11);
    EXPECT_EQ(pixel(f, 1, 0), 12);
    EXPECT_EQ(pixel(f, 1, 1), 13);
    EXPECT_EQ(pixel(f, 2, 0), 0);
}

struct MaskCase {
    uint8_t mask;
    uint8_t planes_written;
};

TEST_F(VgaMemoryTest, UnchainedWritesReachThePlanesTheMapMaskSelects) {
    unchain();
    // Only the low four bits select planes, so 0xF8 acts as 0x08; a mask of 0 lets the write reach
    // no plane.
    const MaskCase cases[] = {{0x01, 0x01}, {0x02, 0x02}, {0x05, 0x05}, {0x0F, 0x0F}, {0x00, 0x00}, {0xF8, 0x08}};
    uint16_t offset = 100;
    for (const MaskCase& c : cases) {
        map_mask(c.mask);
        pc::vram_write8(offset, 0x77);
        for (int plane = 0; plane < 4; ++plane) {
            bool written = (c.planes_written >> plane) & 1;
            EXPECT_EQ(emu::Probe(machine).plane_byte(plane, offset), written ? 0x77 : 0)
                << "mask " << int(c.mask) << " plane " << plane;
        }
        // A fresh offset per case keeps an earlier case's 77h from being taken for this one's, and
        // unselected planes must still hold the mode set's 0.
        ++offset;
    }
}

TEST_F(VgaMemoryTest, UnchainedPixelsSitInPlaneXMod4AtRowTimes80PlusXDiv4) {
    unchain();
    for (int plane = 0; plane < 4; ++plane) {
        map_mask(static_cast<uint8_t>(1 << plane));
        // One address, 170, serves four neighbouring pixels: byte 10 of row 2 is x 40 to 43, one
        // from each plane, with colours 20 to 23.
        pc::vram_write8(2 * 80 + 10, static_cast<uint8_t>(20 + plane));
    }
    const emu::Frame& f = next_frame();
    for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(pixel(f, 40 + plane, 2), 20 + plane);
    }
    EXPECT_EQ(pixel(f, 44, 2), 0);
}

TEST_F(VgaMemoryTest, TheStartAddressMovesTheDisplayedWindow) {
    unchain();
    map_mask(0x0F);
    pc::vram_fill(0, 0, 65536);
    pc::vram_fill(200 * 80, 33, 80);  // a row below the first screen
    pc::vram_write8(0, 44);
    EXPECT_EQ(pixel(next_frame(), 0, 0), 44);

    // 15200 is 3B60h, so register 0Ch gets 3Bh and 0Dh gets 60h. The filled row at 16000 then lies
    // (16000 - 15200) / 80 = 10 rows down.
    const uint16_t start = 190 * 80;  // ten rows before that row
    pc::out16(0x3D4, static_cast<uint16_t>((start & 0xFF00) | 0x0C));
    pc::out16(0x3D4, static_cast<uint16_t>((start & 0xFF) << 8 | 0x0D));
    const emu::Frame& f = next_frame();
    // x 0 to 3 cover the four planes, and 319 is the row's last pixel.
    for (int x : {0, 1, 2, 3, 319}) {
        EXPECT_EQ(pixel(f, x, 10), 33) << x;
    }
    EXPECT_EQ(pixel(f, 0, 9), 0);
    EXPECT_EQ(pixel(f, 0, 11), 0);
}

TEST_F(VgaMemoryTest, TheOffsetRegisterSetsTheRowStride) {
    unchain();
    map_mask(0x01);
    // With byte addressing the register counts in units of two bytes: 50h is 80, so row 1 begins
    // at address 160.
    pc::out16(0x3D4, 0x5013);  // 160 bytes a row: a virtual screen twice as wide
    pc::vram_write8(160, 7);
    EXPECT_EQ(pixel(next_frame(), 0, 1), 7);
}

TEST_F(VgaMemoryTest, AModeSetClearsAllFourPlanes) {
    unchain();
    map_mask(0x0F);
    // Unchained with all planes enabled, the fill reaches all 65536 bytes of each plane, so the
    // zeros found at both ends must come from the mode set.
    pc::vram_fill(0, 0x5A, 65536);
    pc::bios_set_mode(0x13);
    for (int plane = 0; plane < 4; ++plane) {
        EXPECT_EQ(emu::Probe(machine).plane_byte(plane, 0), 0);
        EXPECT_EQ(emu::Probe(machine).plane_byte(plane, 0xFFFF), 0);
    }
}

TEST_F(VgaMemoryTest, BlockCopiesAndFillsCostATenthOfAMicrosecondAByte) {
    static const uint8_t block[1000] = {};
    pc::disable_interrupts();  // no BIOS tick inside the measured calls
    emu::Nanos t0 = machine.now();
    pc::vram_copy(0, block, sizeof block);
    EXPECT_EQ(machine.now() - t0, 1000 * emu::kVramByteCost);
    t0 = machine.now();
    pc::vram_fill(0, 1, 500);
    EXPECT_EQ(machine.now() - t0, 500 * emu::kVramByteCost);
}

}  // namespace
}  // namespace emutest
