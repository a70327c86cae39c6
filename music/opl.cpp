// Register writes to the OPL2 and the full register clear.
#include "music/opl.h"

#include "pc/pc.h"

uint16_t opl_port = 0x388;

namespace {

// The chip needs time after the index and after the data; the card gives no busy flag,
// so the delay is a fixed number of status reads, whatever time they take.
constexpr uint16_t OplIndexDelayReads = 6;
constexpr uint16_t OplDataDelayReads = 25;

void opl_delay(uint16_t reads) { pc::in8_repeat(opl_port, reads); }

}  // namespace

void opl_write(uint8_t reg, uint8_t value) {
    pc::out8(opl_port, reg);
    opl_delay(OplIndexDelayReads);
    pc::out8(static_cast<uint16_t>(opl_port + 1), value);
    opl_delay(OplDataDelayReads);
}

// Every operator and channel register, including the numbers the chip leaves unused
// inside the range; the test and timer registers below 20h are left alone.
void opl_reset() {
    for (unsigned reg = 0x20; reg <= 0xF5; ++reg) {
        opl_write(static_cast<uint8_t>(reg), 0x00);
    }
}
