// The DAC's index ports, auto-increment in both directions, 6-bit data, and the
// palettes a mode set loads.
#include <array>

#include "pc/emu/probe.h"
#include "pc/pc.h"
#include "tests/emu/emu_fixture.h"

namespace emutest {
namespace {

using Rgb = std::array<uint8_t, 3>;

class DacTest : public EmuTest {};

// Seven bytes from entry 10 make two whole triples and one byte over, which must not show in entry
// 12 yet.
TEST_F(DacTest, WritesAdvanceToTheNextEntryAfterEveryThirdByte) {
    pc::out8(0x3C8, 10);
    const uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
    for (uint8_t b : bytes) {
        pc::out8(0x3C9, b);
    }
    EXPECT_EQ(emu::Probe(machine).dac_entry(10), (Rgb{1, 2, 3}));
    EXPECT_EQ(emu::Probe(machine).dac_entry(11), (Rgb{4, 5, 6}));
    // The seventh byte waits for its green and blue: entry 12 is still the default.
    EXPECT_EQ(emu::Probe(machine).dac_entry(12), (Rgb{0x2A, 0x00, 0x15}));
    // The index port reads back the entry now being filled: 10 plus two finished triples.
    EXPECT_EQ(pc::in8(0x3C8), 12);
}

// Only the low six bits survive: FFh and 7Fh become 3Fh, and 40h becomes 0. The second triple then
// lands in entry 0.
TEST_F(DacTest, WritesKeepSixBitsAndWrapFromEntry255ToEntry0) {
    pc::out8(0x3C8, 255);
    const uint8_t bytes[] = {0xFF, 0x40, 0x7F, 9, 8, 7};
    for (uint8_t b : bytes) {
        pc::out8(0x3C9, b);
    }
    EXPECT_EQ(emu::Probe(machine).dac_entry(255), (Rgb{0x3F, 0x00, 0x3F}));
    EXPECT_EQ(emu::Probe(machine).dac_entry(0), (Rgb{9, 8, 7}));
}

TEST_F(DacTest, ReadsStartAtTheReadIndexAndAdvanceLikeWrites) {
    pc::out8(0x3C8, 128);
    // 384 bytes are 128 triples, which fill entries 128 to 255 exactly. Taking i modulo 64 keeps
    // each value within six bits, so it reads back unchanged.
    for (int i = 0; i < 384; ++i) {
        pc::out8(0x3C9, static_cast<uint8_t>(i % 64));
    }
    pc::out8(0x3C7, 128);
    for (int i = 0; i < 384; ++i) {
        ASSERT_EQ(pc::in8(0x3C9), i % 64) << "byte " << i;
    }
    // Past entry 255 the read index wraps to entry 0 (black after the mode set).
    EXPECT_EQ(pc::in8(0x3C9), 0);
    EXPECT_EQ(pc::in8(0x3C7) & 3, 3);  // DAC state: reading
}

// The single read takes entry 57's red. If writing the index again did not drop that position, the
// next reads would give 15h, 3Fh and then a byte of entry 58.
TEST_F(DacTest, ANewReadIndexRestartsAtRed) {
    pc::out8(0x3C7, 57);
    pc::in8(0x3C9);
    pc::out8(0x3C7, 57);
    EXPECT_EQ(pc::in8(0x3C9), 0x15);  // entry 57 of the text palette: (15h, 15h, 3Fh)
    EXPECT_EQ(pc::in8(0x3C9), 0x15);
    EXPECT_EQ(pc::in8(0x3C9), 0x3F);
}

struct PaletteCase {
    uint8_t entry;
    Rgb rgb;
};

TEST_F(DacTest, Mode13hLoadsTheDefault256ColourPalette) {
    pc::out8(0x3C8, 0);
    // 768 bytes cover all three components of the 256 entries. No expected colour below contains
    // 11h, so a listed entry that the mode set failed to load cannot pass.
    for (int i = 0; i < 768; ++i) {
        pc::out8(0x3C9, 0x11);  // overwritten by the mode set
    }
    pc::bios_set_mode(0x13);
    const PaletteCase cases[] = {
        {0, {0x00, 0x00, 0x00}},   {1, {0x00, 0x00, 0x2A}},   {6, {0x2A, 0x15, 0x00}},   {7, {0x2A, 0x2A, 0x2A}},
        {8, {0x15, 0x15, 0x15}},   {15, {0x3F, 0x3F, 0x3F}},  {16, {0x00, 0x00, 0x00}},  {23, {0x18, 0x18, 0x18}},
        {31, {0x3F, 0x3F, 0x3F}},  {32, {0x00, 0x00, 0x3F}},  {36, {0x3F, 0x00, 0x3F}},  {40, {0x3F, 0x00, 0x00}},
        {44, {0x3F, 0x3F, 0x00}},  {48, {0x00, 0x3F, 0x00}},  {52, {0x00, 0x3F, 0x3F}},  {55, {0x00, 0x10, 0x3F}},
        {56, {0x1F, 0x1F, 0x3F}},  {80, {0x2D, 0x2D, 0x3F}},  {104, {0x00, 0x00, 0x1C}}, {128, {0x0E, 0x0E, 0x1C}},
        {152, {0x14, 0x14, 0x1C}}, {176, {0x00, 0x00, 0x10}}, {200, {0x08, 0x08, 0x10}}, {224, {0x0B, 0x0B, 0x10}},
        {247, {0x0B, 0x0C, 0x10}}, {248, {0x00, 0x00, 0x00}}, {255, {0x00, 0x00, 0x00}},
    };
    for (const PaletteCase& c : cases) {
        // The cast makes the message show a number; a uint8_t would print as a character.
        EXPECT_EQ(emu::Probe(machine).dac_entry(c.entry), c.rgb) << "entry " << int(c.entry);
    }
}

// The entry number's bits give the colour: bits 2, 1 and 0 add 2Ah to red, green and blue, and
// bits 5, 4 and 3 add 15h. Entry 20 is 010100b, so red is 2Ah and green 15h.
TEST_F(DacTest, TextModeLoadsTheSixtyFourEgaColours) {
    // Going through mode 13h first makes the text mode replace a different palette: entry 56 must
    // change from (1Fh, 1Fh, 3Fh) to (15h, 15h, 15h).
    pc::bios_set_mode(0x13);
    pc::bios_set_mode(0x03);
    const PaletteCase cases[] = {
        {0, {0x00, 0x00, 0x00}},  {1, {0x00, 0x00, 0x2A}},  {5, {0x2A, 0x00, 0x2A}},
        {7, {0x2A, 0x2A, 0x2A}},  {20, {0x2A, 0x15, 0x00}}, {56, {0x15, 0x15, 0x15}},
        {57, {0x15, 0x15, 0x3F}}, {62, {0x3F, 0x3F, 0x15}}, {63, {0x3F, 0x3F, 0x3F}},
    };
    for (const PaletteCase& c : cases) {
        EXPECT_EQ(emu::Probe(machine).dac_entry(c.entry), c.rgb) << "entry " << int(c.entry);
    }
}

}  // namespace
}  // namespace emutest
