// Display memory at segment A000h, written through ES with the string instructions.
#include "pc/pc.h"

namespace pc {

namespace {
constexpr uint16_t DisplaySegment = 0xA000;
}

void vram_write8(uint16_t offset, uint8_t value) {
    asm volatile("movw %0, %%fs\n\tmovb %2, %%fs:(%%bx)" : : "r"(DisplaySegment), "b"(offset), "q"(value) : "memory");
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

// ES is loaded once for the whole block and set back to the program's segment (DS)
// at the end. Each row starts at its offset modulo 65536, as a vram_copy call would.
void vram_copy_rows(uint16_t offset, uint16_t pitch, const uint8_t* source, uint16_t source_pitch, uint16_t width,
                    uint16_t rows) {
    if (rows == 0) return;
    uint32_t destination = offset;
    uint32_t from = reinterpret_cast<uint32_t>(source);
    uint32_t words = width / 4u;
    uint32_t tail = width % 4u;
    uint32_t skip = static_cast<uint16_t>(pitch - width);
    uint32_t source_skip = static_cast<uint32_t>(source_pitch) - width;
    uint32_t left = rows;
    asm volatile(
        "movw %w[segment], %%es\n\t"
        "cld\n"
        "1:\n\t"
        "movl %[words], %%ecx\n\t"
        "addr32 rep movsl\n\t"
        "movl %[tail], %%ecx\n\t"
        "addr32 rep movsb\n\t"
        "addl %[skip], %%edi\n\t"
        "movzwl %%di, %%edi\n\t"
        "addl %[source_skip], %%esi\n\t"
        "decl %[left]\n\t"
        "jnz 1b\n\t"
        "pushw %%ds\n\t"
        "popw %%es"
        : "+D"(destination), "+S"(from), [left] "+rm"(left)
        : [words] "rm"(words), [tail] "rm"(tail), [skip] "rm"(skip), [source_skip] "rm"(source_skip),
          [segment] "r"(DisplaySegment)
        : "ecx", "memory", "cc");
}

}  // namespace pc
