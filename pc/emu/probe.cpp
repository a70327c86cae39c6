/*
 * The getters look at the machine's live state through the const reference taken at construction,
 * so they leave the 3C0h flip-flop alone, unlike a read of 3DAh; the one setter is static and
 * takes a mutable machine.
 */
#include "pc/emu/probe.h"

#include "pc/emu/machine_impl.h"

namespace emu {

uint8_t Probe::plane_byte(int plane, uint16_t offset) const {
    // The plane number wraps at four, so 5 reads plane 1.
    return m_.vga.plane(static_cast<uint32_t>(plane & 3), offset);
}

std::array<uint8_t, 3> Probe::dac_entry(uint8_t index) const { return m_.vga.dac[index]; }

uint8_t Probe::crtc(uint8_t index) const { return m_.vga.crtc.at(index); }

uint8_t Probe::sequencer(uint8_t index) const { return m_.vga.seq.at(index); }

uint8_t Probe::attribute_controller(uint8_t index) const { return m_.vga.ac.at(index); }

uint8_t Probe::graphics_controller(uint8_t index) const { return m_.vga.gc.at(index); }

bool Probe::interrupts_enabled() const { return (m_.flags & kFlagIf) != 0; }

bool Probe::irq0_in_service() const { return m_.pic.irq0_in_service(); }

// Addresses wrap at 1 MB: 100010h reads byte 00010h.
uint8_t Probe::memory(uint32_t linear) const { return m_.ram[linear & 0xFFFFF]; }

void Probe::set_opl_status_override(Machine& machine, std::optional<uint8_t> value) {
    machine.impl_->opl_status_override = value;
}

}  // namespace emu
