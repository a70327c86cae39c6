// A look inside a machine for tests: device registers, display memory, the DAC and RAM
// as they stand, without the port accesses (and their virtual time) that a program
// would spend to read them, and the OPL2 status override for detection tests.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "pc/emu/machine.h"

namespace emu {

class Probe {
public:
    explicit Probe(const Machine& machine) : m_(*machine.impl_) {}

    uint8_t plane_byte(int plane, uint16_t offset) const;   // display memory
    std::array<uint8_t, 3> dac_entry(uint8_t index) const;  // 6-bit values
    // Register files; an index past a block's end reads FFh.
    uint8_t crtc(uint8_t index) const;
    uint8_t sequencer(uint8_t index) const;
    uint8_t attribute_controller(uint8_t index) const;
    uint8_t graphics_controller(uint8_t index) const;
    bool interrupts_enabled() const;  // the interrupt flag
    bool irq0_in_service() const;
    uint8_t memory(uint32_t linear) const;  // RAM below 1 MB

    // Every OPL2 status read returns this value while it is set.
    static void set_opl_status_override(Machine& machine, std::optional<uint8_t> value);

private:
    const Machine::Impl& m_;
};

}  // namespace emu
