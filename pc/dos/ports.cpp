// Port I/O with in and out.
#include "pc/pc.h"

namespace pc {

uint8_t in8(uint16_t port) {
    uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void out8(uint16_t port, uint8_t value) { asm volatile("outb %0, %1" : : "a"(value), "Nd"(port)); }

// DS:ESI is the program's own data.
void out8_block(uint16_t port, const uint8_t* source, uint16_t count) {
    uint32_t from = reinterpret_cast<uint32_t>(source);
    uint32_t bytes = count;
    asm volatile("cld\n\taddr32 rep outsb" : "+S"(from), "+c"(bytes) : "d"(port) : "memory");
}

void in8_repeat(uint16_t port, uint16_t count) {
    if (count == 0) return;
    uint32_t reads = count;
    asm volatile("1:\n\tinb %%dx, %%al\n\tloopl 1b" : "+c"(reads) : "d"(port) : "eax", "memory");
}

// in al,dx / mov ah,al / and ah,mask / cmp ah,value / jne: AL keeps the value read.
uint8_t in8_until(uint16_t port, uint8_t mask, uint8_t value) {
    uint16_t read;
    asm volatile("1:\n\tinb %%dx, %%al\n\tmovb %%al, %%ah\n\tandb %[mask], %%ah\n\tcmpb %[value], %%ah\n\tjne 1b"
                 : "=&a"(read)
                 : "d"(port), [mask] "qi"(mask), [value] "qi"(value)
                 : "cc", "memory");
    return static_cast<uint8_t>(read);
}

uint16_t in16(uint16_t port) {
    uint16_t value;
    asm volatile("inw %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void out16(uint16_t port, uint16_t value) { asm volatile("outw %0, %1" : : "a"(value), "Nd"(port)); }

}  // namespace pc
