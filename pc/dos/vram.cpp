// Display memory at segment A000h, written through ES with the string instructions.
#include "pc/pc.h"

namespace pc {

namespace {
constexpr uint16_t DisplaySegment = 0xA000;
}

void vram_write8(uint16_t offset, uint8_t value) {
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%%bx)"
                 : : "r"(DisplaySegment), "b"(offset), "q"(value) : "memory");
}

// The C++ code expects ES to be its own segment, so it is put back after each block.
void vram_fill(uint16_t offset, uint8_t value, uint32_t count) {
    uint32_t word = value * 0x01010101u;
    uint32_t destination = offset;
    uint32_t words = count / 4;
    uint32_t tail = count % 4;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "cld\n\t"
        "addr32 rep stosl\n\t"
        "movl %[tail], %%ecx\n\t"
        "addr32 rep stosb\n\t"
        "popw %%es"
        : "+D"(destination), "+c"(words)
        : "a"(word), [tail] "r"(tail), [segment] "r"(DisplaySegment)
        : "memory", "cc");
}

void vram_copy(uint16_t offset, const void* source, uint16_t count) {
    uint32_t destination = offset;
    uint32_t from = reinterpret_cast<uint32_t>(source);
    uint32_t words = count / 4u;
    uint32_t tail = count % 4u;
    asm volatile(
        "pushw %%es\n\t"
        "movw %w[segment], %%es\n\t"
        "cld\n\t"
        "addr32 rep movsl\n\t"
        "movl %[tail], %%ecx\n\t"
        "addr32 rep movsb\n\t"
        "popw %%es"
        : "+D"(destination), "+S"(from), "+c"(words)
        : [tail] "r"(tail), [segment] "r"(DisplaySegment)
        : "memory", "cc");
}

}  // namespace pc
