// What the compiler may call on its own in freestanding code. ES is the program's own
// segment, as DS, so the string moves work on C++ pointers directly.
#include <cstddef>
#include <cstdint>

extern "C" {

// Whole 32-bit words first, then the odd bytes: the intro's block copies within its
// own memory (lens rows, sprite blocks) come through here.
void* memcpy(void* destination, const void* source, size_t count) {
    uint32_t to = reinterpret_cast<uint32_t>(destination);
    uint32_t from = reinterpret_cast<uint32_t>(source);
    uint32_t words = count / 4;
    uint32_t tail = count % 4;
    asm volatile(
        "cld\n\t"
        "addr32 rep movsl\n\t"
        "movl %[tail], %%ecx\n\t"
        "addr32 rep movsb"
        : "+D"(to), "+S"(from), "+c"(words)
        : [tail] "r"(tail)
        : "memory", "cc");
    return destination;
}

void* memmove(void* destination, const void* source, size_t count) {
    auto* to = static_cast<uint8_t*>(destination);
    auto* from = static_cast<const uint8_t*>(source);
    if (to < from) return memcpy(destination, source, count);
    while (count-- != 0) to[count] = from[count];
    return destination;
}

void* memset(void* destination, int value, size_t count) {
    uint32_t to = reinterpret_cast<uint32_t>(destination);
    uint32_t word = static_cast<uint8_t>(value) * 0x01010101u;
    uint32_t words = count / 4;
    uint32_t tail = count % 4;
    asm volatile(
        "cld\n\t"
        "addr32 rep stosl\n\t"
        "movl %[tail], %%ecx\n\t"
        "addr32 rep stosb"
        : "+D"(to), "+c"(words)
        : "a"(word), [tail] "r"(tail)
        : "memory", "cc");
    return destination;
}

int memcmp(const void* a, const void* b, size_t count) {
    auto* x = static_cast<const uint8_t*>(a);
    auto* y = static_cast<const uint8_t*>(b);
    for (; count != 0; --count, ++x, ++y) {
        if (*x != *y) return *x < *y ? -1 : 1;
    }
    return 0;
}

}  // extern "C"
