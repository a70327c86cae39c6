// Frame pacing, DAC block transfers, the white flash, the cursor switch and the one
// full copy of the picture to the Screen.
#include "vga/vga.h"

#include "assets/assets.h"
#include "pc/pc.h"
#include "vga/vga_ports.h"

namespace {

using namespace vga;

constexpr uint8_t VerticalRetraceBit = 0x08;
constexpr uint8_t CursorStartRegister = 0x0A;
constexpr uint8_t CursorOffBit = 0x20;
constexpr uint8_t DacMaximum = 63;
constexpr uint16_t PictureShownBytes = 159 * 320;  // rows 159-199 stay as the mode set left them

}  // namespace

// A retrace already under way is let go by, so the return is always at the start of one.
void wait_retrace() {
    pc::in8_until(InputStatusPort, VerticalRetraceBit, 0);
    pc::in8_until(InputStatusPort, VerticalRetraceBit, VerticalRetraceBit);
}

void dac_read(uint8_t first_entry, uint8_t* destination, uint16_t byte_count) {
    pc::out8(DacReadIndexPort, first_entry);
    for (uint16_t i = 0; i < byte_count; ++i) {
        destination[i] = pc::in8(DacDataPort);
    }
}

void dac_write(const uint8_t* source, uint16_t byte_count) {
    pc::out8(DacWriteIndexPort, 0);
    pc::out8_block(DacDataPort, source, byte_count);
}

void dac_set_all_white() {
    pc::out8(DacWriteIndexPort, 0);
    for (uint16_t i = 0; i < PaletteBytes; ++i) {
        pc::out8(DacDataPort, DacMaximum);
    }
}

// Only the visibility changes; the start line in the low bits stays.
void hide_cursor() {
    pc::out8(CrtcIndexPort, CursorStartRegister);
    uint8_t start = pc::in8(CrtcDataPort);
    pc::out8(CrtcDataPort, static_cast<uint8_t>(start | CursorOffBit));
}

void copy_picture_to_screen() { pc::vram_copy(0, Picture, PictureShownBytes); }
