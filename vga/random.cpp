// Multiplicative congruential generator modulo the prime 65537 with multiplier 75.
#include "vga/random.h"

#include "pc/pc.h"

uint16_t random_state = 0;

// (75 x state + 74) mod 65537 without a division: 65536 is -1 modulo 65537, so the
// high word of the product is subtracted from the low word, plus 65537 if that borrows.
static uint16_t random_step(uint16_t state) {
    const uint32_t product = 75u * state + 74u;
    const uint16_t low = static_cast<uint16_t>(product);
    const uint16_t high = static_cast<uint16_t>(product >> 16);
    return static_cast<uint16_t>(low >= high ? low - high : low - high + 65537u);
}

uint16_t random_below(uint16_t range) {
    if (random_state == 0) random_state = pc::bios_ticks_low();
    random_state = random_step(random_state);
    return static_cast<uint16_t>((static_cast<uint32_t>(random_state) * range) >> 16);
}
