// The shared VGA operations: retrace wait, DAC block transfers, white flash, cursor
// switch and the copy of the picture.
#include <gtest/gtest.h>

#include <vector>

#include "palette_fixture.h"
#include "pc/emu/probe.h"
#include "tests/support/intro_state.h"
#include "vga/vga.h"

namespace {

using namespace support;

// The rate is given in thousandths of a hertz, hence the extra factor of 1000; the integer
// division gives 14,268,184 ns.
constexpr emu::Nanos RefreshPeriod = 1'000'000'000ull * 1000 / 70086;  // about 14.27 ms

// The masks keep each component within the DAC's six bits. Entry 10 gives (10, 30, 11), the blue
// being 75 & 63.
Rgb pattern(int entry) {
    return {static_cast<uint8_t>(entry & 63), static_cast<uint8_t>((entry * 3) & 63),
            static_cast<uint8_t>((entry * 7 + 5) & 63)};
}

class VgaAccess : public BoundMachine {};

TEST_F(VgaAccess, WaitInsideARetraceReturnsAtTheStartOfTheNextOne) {
    // The first wait starts at an arbitrary point of the frame and only lines the clock up. The
    // second starts inside a retrace, so it has to let that one end before it looks for the next,
    // which makes the difference one whole period.
    wait_retrace();
    emu::Nanos first = machine_->now();
    EXPECT_NE(pc::in8(0x3DA) & 0x08, 0) << "returns inside the retrace";
    wait_retrace();
    emu::Nanos second = machine_->now();
    EXPECT_NEAR(static_cast<double>(second - first), static_cast<double>(RefreshPeriod), 50'000.0);
}

TEST_F(VgaAccess, DacReadFromEntry128FillsTheUpperHalfInPaletteLayout) {
    for (int e = 0; e < 256; ++e) {
        set_dac_entries(e, 1, pattern(e));
    }
    // One byte more than the read may fill. Its mark 0xEE is above 63, so no DAC component can be
    // mistaken for it.
    std::vector<uint8_t> buffer(384 + 1, 0xEE);
    log_->clear();
    dac_read(128, buffer.data(), 384);
    for (int e = 128; e < 256; ++e) {
        int at = (e - 128) * 3;
        EXPECT_EQ((Rgb{buffer[at], buffer[at + 1], buffer[at + 2]}), pattern(e)) << "entry " << e;
    }
    EXPECT_EQ(buffer[384], 0xEE) << "reads exactly the count";
    // The read index is set once; the DAC moves on by itself after every third byte.
    EXPECT_EQ(log_->count(0x3C7, true), 1);
    EXPECT_EQ(log_->count(0x3C9, false), 384);
}

TEST_F(VgaAccess, DacWriteStartsAtEntryZero) {
    std::vector<uint8_t> source(768);
    for (int e = 0; e < 256; ++e) {
        Rgb c = pattern(e);
        source[e * 3] = c[0];
        source[e * 3 + 1] = c[1];
        source[e * 3 + 2] = c[2];
    }
    // Marks the first entry past the 192 bytes (64 entries of three), to show that the write stops
    // there.
    set_dac_entries(64, 1, {1, 2, 3});
    log_->clear();
    dac_write(source.data(), 192);
    EXPECT_EQ(log_->count(0x3C9, true), 192);
    for (int e = 0; e < 64; ++e) {
        EXPECT_EQ(emu::Probe(*machine_).dac_entry(static_cast<uint8_t>(e)), pattern(e));
    }
    EXPECT_EQ(emu::Probe(*machine_).dac_entry(64), (Rgb{1, 2, 3}));
}

TEST_F(VgaAccess, AllWhiteShowsEveryPixelWhiteWhateverItsIndex) {
    pc::bios_set_mode(0x13);
    for (uint32_t i = 0; i < 64000; ++i) {
        // 31 is odd, so the low byte of i * 31 runs through all 256 indexes in every 256 pixels
        // and no palette entry goes unused.
        pc::vram_write8(static_cast<uint16_t>(i), static_cast<uint8_t>(i * 31));
    }
    dac_set_all_white();
    for (int e = 0; e < 256; ++e) {
        ASSERT_EQ(emu::Probe(*machine_).dac_entry(static_cast<uint8_t>(e)), (Rgb{63, 63, 63}));
    }
    emu::Frame shown;
    machine_->on_frame = [&shown](const emu::Frame& frame) { shown = frame; };
    wait_retrace();
    wait_retrace();
    // The callback holds a reference to the local frame, so it is taken off before that goes out
    // of scope.
    machine_->on_frame = nullptr;
    ASSERT_EQ(shown.pixels.size(), 64000u);
    int coloured = 0;
    for (uint8_t index : shown.pixels) {
        // The frame's palette has eight bits a component, so white is 255 here and 63 in the DAC.
        const uint8_t* rgb = shown.palette.data() + index * 3;
        coloured += (rgb[0] != 255 || rgb[1] != 255 || rgb[2] != 255) ? 1 : 0;
    }
    EXPECT_EQ(coloured, 0);
}

TEST_F(VgaAccess, HideCursorChangesOnlyTheVisibilityBit) {
    // Bit 5 of CRTC register 0Ah turns the cursor off. 0x2E has it set already and must stay as it
    // is; 0xCD becomes 0xED, with its two top bits kept.
    const std::pair<uint8_t, uint8_t> cases[] = {{0x06, 0x26}, {0x0D, 0x2D}, {0x00, 0x20}, {0x2E, 0x2E}, {0xCD, 0xED}};
    for (auto [before, after] : cases) {
        pc::out8(0x3D4, 0x0B);
        pc::out8(0x3D5, 0x0F);
        pc::out8(0x3D4, 0x0A);
        pc::out8(0x3D5, before);
        hide_cursor();
        EXPECT_EQ(emu::Probe(*machine_).crtc(0x0A), after) << std::hex << int(before);
        EXPECT_EQ(emu::Probe(*machine_).crtc(0x0B), 0x0F);
    }
}

TEST(CopyPicture, CopiesTheFirst159RowsAndLeavesTheRestOfTheScreen) {
    support::from_load_state([] {
        emu::Machine machine(emu::Config{});
        emu::Binding bind(machine);
        pc::bios_set_mode(0x13);
        pc::vram_fill(0, 0x77, 64000);
        for (uint32_t i = 0; i < 64000; ++i) {
            // 251 does not divide 320, so neighbouring rows differ and a copy shifted by a row
            // would be noticed.
            Picture[i] = static_cast<uint8_t>(i % 251);
        }
        copy_picture_to_screen();
        emu::Frame shown;
        machine.on_frame = [&shown](const emu::Frame& frame) { shown = frame; };
        wait_retrace();
        wait_retrace();
        machine.on_frame = nullptr;
        ASSERT_EQ(shown.pixels.size(), 64000u);
        int wrong = 0;
        for (uint32_t i = 0; i < 64000; ++i) {
            // 159 rows are 50,880 pixels; the other 41 rows must still hold the fill value.
            uint8_t expected = i < 159 * 320 ? static_cast<uint8_t>(i % 251) : 0x77;
            wrong += shown.pixels[i] != expected ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0);
    });
}

}  // namespace
