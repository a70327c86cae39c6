// Power-on state of low memory: the interrupt vector table and the BIOS data area.
#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint16_t kIretOffset = 0xFF53;  // the BIOS's dummy handler: a bare IRET

struct Vector {
    uint8_t number;
    uint16_t offset;
};

// The BIOS entry points at their customary addresses in segment F000h.
constexpr Vector kBiosVectors[] = {{0x08, 0xFEA5}, {0x09, 0xE987}, {0x10, 0xF065}, {0x11, 0xF84D},
                                   {0x12, 0xF841}, {0x13, 0xEC59}, {0x14, 0xE739}, {0x15, 0xF859},
                                   {0x16, 0xE82E}, {0x17, 0xEFD2}, {0x1A, 0xFE6E}};

}  // namespace

void Machine::Impl::bios_init() {
    for (int n = 0; n < 256; ++n) {
        ram[n * 4] = kIretOffset & 0xFF;
        ram[n * 4 + 1] = kIretOffset >> 8;
        ram[n * 4 + 2] = kBiosSegment & 0xFF;
        ram[n * 4 + 3] = kBiosSegment >> 8;
    }
    for (const Vector& v : kBiosVectors) {
        ram[v.number * 4] = static_cast<uint8_t>(v.offset);
        ram[v.number * 4 + 1] = static_cast<uint8_t>(v.offset >> 8);
    }
    bda16_set(0x10, 0x0021);  // equipment: a diskette drive, 80x25 colour
    bda16_set(0x13, 640);     // KB of conventional memory
    bda16_set(0x1A, 0x1E);    // keyboard buffer head and tail: empty
    bda16_set(0x1C, 0x1E);
    bda16_set(0x80, 0x1E);  // keyboard buffer start and end
    bda16_set(0x82, 0x3E);
    bda16_set(0x63, 0x3D4);  // CRTC base port
    bda16_set(0x6C, static_cast<uint16_t>(config.ticks_at_power_on));
    bda16_set(0x6E, static_cast<uint16_t>(config.ticks_at_power_on >> 16));
    ram[0x400 + 0x70] = 0;
}

}  // namespace emu
