// The VGA's port map onto its register blocks; the bus decodes 3DAh itself (status_read).
#include "pc/emu/vga/vga.h"

namespace emu {

Vga::Vga() : next_refresh_(vga_line_start(kActiveLines)) {}

uint8_t Vga::read(uint16_t port, Nanos) {
    switch (port) {
        case 0x3C0: return ac.index;
        case 0x3C1: return ac.read_data();
        case 0x3C4: return seq.index;
        case 0x3C5: return seq.read_data();
        case 0x3C6:
        case 0x3C7:
        case 0x3C8:
        case 0x3C9: return dac.read(port);
        case 0x3CC: return misc;
        case 0x3CE: return gc.index;
        case 0x3CF: return gc.read_data();
        case 0x3D4: return crtc.index;
        case 0x3D5: return crtc.read_data();
        // A read of 3C2h lands here too, as misc reads back at 3CCh.
        default: return 0xFF;
    }
}

void Vga::write(uint16_t port, uint8_t value, Nanos) {
    switch (port) {
        // Index and data share this port; the flip-flop that read_status() resets tells which one
        // a byte is.
        case 0x3C0: ac.write(value); break;
        case 0x3C2: misc = value; break;
        case 0x3C4: seq.index = value; break;
        case 0x3C5: seq.write_data(value); break;
        case 0x3C6:
        case 0x3C7:
        case 0x3C8:
        case 0x3C9: dac.write(port, value); break;
        case 0x3CE: gc.index = value; break;
        case 0x3CF: gc.write_data(value); break;
        case 0x3D4: crtc.index = value; break;
        // Nothing is marked as changed here: refresh() compares the CRTC's registers with those of
        // its last drawing.
        case 0x3D5: crtc.write_data(value); break;
        default: break;
    }
}

}  // namespace emu
