// BIOS video (INT 10h) and keyboard (INT 16h).
#include "pc/dos/dos.h"
#include "pc/dos/services.h"
#include "pc/pc.h"

namespace pc {

namespace {
constexpr uint8_t Video = 0x10;
constexpr uint8_t Keyboard = 0x16;
constexpr uint32_t ZeroFlag = 0x40;
}  // namespace

void bios_set_mode(uint8_t mode) {
    dos::Registers r;
    r.ax = mode;
    dos::service<Video>(r);
}

void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column) {
    dos::Registers r;
    r.ax = 0x0200;
    r.bx = static_cast<uint32_t>(page) << 8;
    r.dx = static_cast<uint32_t>(row) << 8 | column;
    dos::service<Video>(r);
}

void bios_get_cursor(uint8_t page, uint8_t* row, uint8_t* column) {
    dos::Registers r;
    r.ax = 0x0300;
    r.bx = static_cast<uint32_t>(page) << 8;
    dos::service<Video>(r);
    *row = static_cast<uint8_t>(r.dx >> 8);
    *column = static_cast<uint8_t>(r.dx);
}

void bios_write_cells(uint8_t page, uint8_t row, uint8_t column, const uint8_t* cells, uint16_t count) {
    dos::RealAddress at = dos::real_address(cells);
    dos::Registers r;
    r.ax = 0x1303;
    r.bx = static_cast<uint32_t>(page) << 8;
    r.cx = count;
    r.dx = static_cast<uint32_t>(row) << 8 | column;
    r.segment = at.segment;
    r.pointer = at.offset;
    dos::service<Video>(r);
}

uint8_t bios_display_combination() {
    dos::Registers r;
    r.ax = 0x1A00;
    dos::service<Video>(r);
    return static_cast<uint8_t>(r.ax);
}

uint16_t bios_key_wait() {
    dos::Registers r;
    r.ax = 0x0000;
    dos::service<Keyboard>(r);
    return static_cast<uint16_t>(r.ax);
}

// INT 16h/01h answers in the zero flag, which the call hands back only in the
// flags image: so the flags are read right after the interrupt returns.
bool bios_key_available() {
    uint32_t ax = 0x0100;
    uint32_t flags;
    asm volatile(
        "int $0x16\n\t"
        "pushfl\n\t"
        "popl %1"
        : "+a"(ax), "=r"(flags)
        :
        : "memory", "cc");
    return (flags & ZeroFlag) == 0;
}

}  // namespace pc
