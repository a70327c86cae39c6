/*
 * Applies port accesses to the CRTC, the attribute controller and the DAC, where a byte's effect
 * depends on state left by earlier accesses. An index selects the register or colour that the
 * following data reaches, and the DAC steps to the next colour after three data bytes. Colour
 * reads and writes keep separate positions, so neither moves the other.
 */
#include "pc/emu/vga/vga_registers.h"

namespace emu {

namespace {

constexpr uint8_t kDacMask = 0x3F;

}  // namespace

void Crtc::write_data(uint8_t value) {
    if (index >= size()) {
        return;
    }
    const bool locked = registers_protected();
    if (locked && index < kOverflow) {
        return;
    }
    if (locked && index == kOverflow) {
        // With 1Fh stored, writing 00h while locked leaves 0Fh.
        regs[kOverflow] = static_cast<uint8_t>((regs[kOverflow] & ~kLineCompareBit8) | (value & kLineCompareBit8));
        return;
    }
    regs[index] = value;
}

void AttributeController::write(uint8_t value) {
    if (!data_next) {
        index = static_cast<uint8_t>(value & 0x3F);
    } else if (register_index() < regs.size()) {
        regs[register_index()] = value;
    }
    // Flips even when the register number is out of range, so index and data stay in step.
    data_next = !data_next;
}

uint8_t Dac::read(uint16_t port) {
    switch (port) {
        case 0x3C6: return pel_mask;
        case 0x3C7: return state;
        case 0x3C8: return write_index;
        default: {
            uint8_t value = entries[read_index][read_part];
            if (++read_part == 3) {
                read_part = 0;
                ++read_index;
            }
            return value;
        }
    }
}

void Dac::write(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C6: pel_mask = value; break;
        case 0x3C7:
            read_index = value;
            read_part = 0;
            state = 0x03;
            break;
        case 0x3C8:
            write_index = value;
            write_part = 0;
            state = 0x00;
            break;
        default:
            latch[write_part] = static_cast<uint8_t>(value & kDacMask);
            if (++write_part == 3) {
                entries[write_index] = latch;
                write_part = 0;
                ++write_index;
            }
            break;
    }
}

}  // namespace emu
