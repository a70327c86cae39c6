// The bus: one map of the I/O ports onto the devices: the 8259A, the 8253, the VGA, the
// AdLib card. Any other port is an empty ISA address that reads FFh and ignores writes.
// The OPL2 has no readable data register, so 389h reads FFh with a card too.
#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

using Impl = Machine::Impl;

struct PortRange {
    uint16_t first, last;
    uint8_t (*read)(Impl&, uint16_t);
    void (*write)(Impl&, uint16_t, uint8_t);
    // A write may move the device's next event (a new PIT count brings an edge forward):
    // the scheduler asks its sources afresh.
    bool moves_events;
};

uint8_t status_read(Impl& m, uint16_t) { return m.status_in(); }
uint8_t pic_read(Impl& m, uint16_t port) { return m.pic.read(port, m.now); }
void pic_write(Impl& m, uint16_t port, uint8_t value) { m.pic.write(port, value, m.now); }
uint8_t pit_read(Impl& m, uint16_t port) { return m.pit.read(port, m.now); }
void pit_write(Impl& m, uint16_t port, uint8_t value) { m.pit.write(port, value, m.now); }
uint8_t vga_read(Impl& m, uint16_t port) { return m.vga.read(port, m.now); }
void vga_write(Impl& m, uint16_t port, uint8_t value) { m.vga.write(port, value, m.now); }
uint8_t opl_status(Impl& m, uint16_t) {
    if (!m.opl) return 0xFF;
    return m.opl_status_override ? *m.opl_status_override : m.opl->read_status(m.now);
}
uint8_t opl_data_read(Impl&, uint16_t) { return 0xFF; }
void opl_address(Impl& m, uint16_t, uint8_t value) {
    if (m.opl) m.opl->write_address(m.now, value);
}
void opl_data(Impl& m, uint16_t, uint8_t value) {
    if (m.opl) m.opl->write_data(m.now, value);
}

// Input status 1 first (port_in reads it without the search).
constexpr PortRange kPorts[] = {
    {0x3DA, 0x3DA, status_read, vga_write, false},  {0x20, 0x21, pic_read, pic_write, false},
    {0x40, 0x43, pit_read, pit_write, true},        {0x3C0, 0x3CF, vga_read, vga_write, false},
    {0x3D4, 0x3D5, vga_read, vga_write, false},     {0x388, 0x388, opl_status, opl_address, false},
    {0x389, 0x389, opl_data_read, opl_data, false},
};

const PortRange* decode(uint16_t port) {
    for (const PortRange& range : kPorts)
        if (port >= range.first && port <= range.last) return &range;
    return nullptr;
}

}  // namespace

uint8_t Machine::Impl::port_in_mapped(uint16_t port) {
    const PortRange* range = decode(port);
    return range ? range->read(*this, port) : 0xFF;
}

void Machine::Impl::port_out(uint16_t port, uint8_t value) {
    const PortRange* range = decode(port);
    if (!range) return;
    range->write(*this, port, value);
    if (range->moves_events) events_moved();
}

}  // namespace emu
