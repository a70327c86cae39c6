// The bus: the I/O port map onto the devices: the 8259A, the 8253, the VGA, the AdLib
// card; any other port is an empty ISA address that reads FFh and ignores writes. The
// OPL2 has no readable data register, so 389h reads FFh with a card too.
#include "pc/emu/machine_impl.h"

namespace emu {

uint8_t Machine::Impl::port_in(uint16_t port) {
    // Input status 1 first: a retrace wait reads nothing else, hundreds of thousands of
    // times a second.
    if (port == 0x3DA) {
        return status_in();
    }
    if (port == 0x20 || port == 0x21) {
        return pic.read(port, now);
    }
    if (port >= 0x40 && port <= 0x43) {
        return pit.read(port, now);
    }
    if (Vga::decodes(port)) {
        return vga.read(port, now);
    }
    if (port == 0x388 && opl) {
        return opl_status_override ? *opl_status_override : opl->read_status(now);
    }
    return 0xFF;
}

void Machine::Impl::port_out(uint16_t port, uint8_t value) {
    if (port == 0x20 || port == 0x21) {
        pic.write(port, value, now);
    } else if (port >= 0x40 && port <= 0x43) {
        pit.write(port, value, now);
    } else if (Vga::decodes(port)) {
        vga.write(port, value, now);
    } else if (port == 0x388 && opl) {
        opl->write_address(now, value);
    } else if (port == 0x389 && opl) {
        opl->write_data(now, value);
    }
    // A write may move a device's next event (a new PIT count brings an edge forward).
    events_moved();
}

}  // namespace emu
