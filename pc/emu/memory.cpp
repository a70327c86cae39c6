// Real-mode memory below 1 MB: RAM, with display memory answering at 0A0000h-0BFFFFh.
#include "pc/emu/machine_impl.h"

namespace emu {

namespace {
constexpr uint32_t kBda = 0x400;
}

uint8_t Machine::Impl::mem_read(uint32_t linear) {
    linear &= 0xFFFFF;
    uint32_t offset = 0;
    if (linear >= 0xA0000 && linear < 0xC0000) {
        return vga.window(linear, &offset) ? vga.mem_read(offset) : 0xFF;
    }
    return ram[linear];
}

void Machine::Impl::mem_write(uint32_t linear, uint8_t value) {
    linear &= 0xFFFFF;
    uint32_t offset = 0;
    if (linear >= 0xA0000 && linear < 0xC0000) {
        if (vga.window(linear, &offset)) {
            vga.mem_write(offset, value);
        }
        return;
    }
    if (linear >= 0xC0000) {
        return;  // ROM and the upper memory area hold nothing writable
    }
    ram[linear] = value;
}

uint16_t Machine::Impl::bda16(uint16_t offset) const {
    return static_cast<uint16_t>(ram[kBda + offset] | ram[kBda + offset + 1] << 8);
}

void Machine::Impl::bda16_set(uint16_t offset, uint16_t value) {
    ram[kBda + offset] = static_cast<uint8_t>(value);
    ram[kBda + offset + 1] = static_cast<uint8_t>(value >> 8);
}

}  // namespace emu
