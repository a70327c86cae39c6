// A refresh that shows what the frame already holds is not drawn again; whatever the
// picture is drawn from (display memory, the registers, the blink phases) draws it anew.
// Each case is checked against a copy of the VGA drawing into a frame of its own.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "pc/emu/vga/vga.h"

namespace emutest {
namespace {

struct StillCase {
    const char* name;
    uint8_t mode;
    std::function<void(emu::Vga&)> change;  // between two refreshes
    bool drawn;                             // the second refresh is drawn anew
    std::function<void(emu::Vga&)> before = {};  // before the first refresh, when given
};

void PrintTo(const StillCase& c, std::ostream* os) { *os << c.name; }

void index_write(emu::Vga& v, uint16_t port, uint8_t index, uint8_t value) {
    v.write(port, index, 0);
    v.write(static_cast<uint16_t>(port + 1), value, 0);
}

const StillCase kStillCases[] = {
    {"text_unchanged", 0x03, [](emu::Vga&) {}, false},
    {"text_cell_written", 0x03, [](emu::Vga& v) { v.mem_write(0x0000, 'A'); }, true},
    {"text_attribute_written", 0x03, [](emu::Vga& v) { v.mem_write(0x0001, 0x1F); }, true},
    // The BIOS moves the cursor in the register block itself, not through a port.
    {"text_cursor_moved", 0x03, [](emu::Vga& v) { v.crtc.cursor_location_set(81); }, true},
    {"text_start_address", 0x03, [](emu::Vga& v) { index_write(v, 0x3D4, 0x0D, 40); }, true},
    {"text_eight_dot_cells", 0x03, [](emu::Vga& v) { index_write(v, 0x3C4, 0x01, 0x01); }, true},
    {"text_pel_mask", 0x03, [](emu::Vga& v) { v.write(0x3C6, 0x0F, 0); }, true},
    {"text_palette_register", 0x03,
     [](emu::Vga& v) {
         v.read_status(0);
         v.write(0x3C0, 0x07, 0);
         v.write(0x3C0, 0x3F, 0);
         v.write(0x3C0, 0x20, 0);
     },
     true},
    // Eight refreshes on, the cursor's phase has turned.
    {"text_cursor_blink", 0x03,
     [](emu::Vga& v) {
         for (int i = 0; i < 7; ++i) v.refresh(nullptr);
     },
     true},
    {"text_same_phase_later", 0x03,
     [](emu::Vga& v) {
         for (int i = 0; i < 5; ++i) v.refresh(nullptr);
     },
     false},
    {"graphics_unchanged", 0x13, [](emu::Vga&) {}, false},
    {"graphics_pixel", 0x13, [](emu::Vga& v) { v.mem_write(321, 0x2A); }, true},
    {"graphics_fill", 0x13, [](emu::Vga& v) { v.mem_fill(0, 9, 640); }, true},
    // A mode set clears display memory.
    {"graphics_mode_set_again", 0x13, [](emu::Vga& v) { v.set_mode(0x13); }, true,
     [](emu::Vga& v) { v.mem_write(5, 3); }},
    {"graphics_plane_set", 0x13, [](emu::Vga& v) { v.plane_set(2, 4, 0x11); }, true},
    // A DAC entry changes only the frame's palette, which every refresh carries.
    {"graphics_dac_entry", 0x13,
     [](emu::Vga& v) {
         v.write(0x3C8, 0, 0);
         for (int i = 0; i < 3; ++i) v.write(0x3C9, 0x3F, 0);
     },
     false},
};

class StillScreen : public ::testing::TestWithParam<StillCase> {};

TEST_P(StillScreen, RedrawsExactlyWhenThePictureMayHaveChanged) {
    const StillCase& c = GetParam();
    emu::Vga v;
    v.set_mode(c.mode);
    v.refresh(nullptr);  // the first cursor phase's first refresh is not the case's
    if (c.before) c.before(v);
    emu::Frame frame;
    v.refresh(&frame);
    c.change(v);
    emu::Vga reference = v;
    emu::Frame fresh;
    reference.refresh(&fresh);
    v.refresh(&frame);
    EXPECT_EQ(frame.number, fresh.number);
    EXPECT_EQ(frame.drawn == frame.number, c.drawn) << "drawn " << frame.drawn << " at " << frame.number;
    EXPECT_EQ(frame.width, fresh.width);
    EXPECT_EQ(frame.pixels, fresh.pixels);
    EXPECT_EQ(frame.palette, fresh.palette);
}

INSTANTIATE_TEST_SUITE_P(Changes, StillScreen, ::testing::ValuesIn(kStillCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace emutest
