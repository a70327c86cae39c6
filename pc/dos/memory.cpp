// Low memory below 1 MB (vector table, BIOS data area, program prefix) through FS.
#include "pc/dos/dos.h"
#include "pc/pc.h"

namespace pc {

// FS is loaded for each access: nothing else in the program relies on it, and a
// BIOS may leave it changed.
uint8_t peek8(uint16_t segment, uint16_t offset) {
    uint8_t value;
    asm volatile("movw %1, %%fs\n\tmovb %%fs:(%%bx), %0" : "=q"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

uint16_t peek16(uint16_t segment, uint16_t offset) {
    uint16_t value;
    asm volatile("movw %1, %%fs\n\tmovw %%fs:(%%bx), %0" : "=r"(value) : "r"(segment), "b"(offset) : "memory");
    return value;
}

void poke8(uint16_t segment, uint16_t offset, uint8_t value) {
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%%bx)" : : "r"(segment), "b"(offset), "q"(value) : "memory");
}

void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
    asm volatile("movw %0, %%fs\n\tmovw %2, %%fs:(%%bx)" : : "r"(segment), "b"(offset), "r"(value) : "memory");
}

uint16_t bios_ticks_low() { return peek16(0x0040, 0x006C); }

uint8_t psp_byte(uint16_t offset) { return peek8(dos_psp_segment, offset); }

}  // namespace pc
