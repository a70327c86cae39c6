// The timer-based presence test of an AdLib card.
#include "app/flags.h"
#include "music/opl.h"
#include "pc/pc.h"

namespace {

constexpr uint8_t OplTimerControl = 0x04;
constexpr uint8_t OplTimer1 = 0x02;
constexpr uint8_t OplMaskBothTimers = 0x60;
constexpr uint8_t OplResetFlags = 0x80;
constexpr uint8_t OplStartTimer1 = 0x21;  // timer 1 running, timer 2 masked
constexpr uint8_t OplStatusFlags = 0xE0;  // IRQ, timer 1 and timer 2 flags
constexpr uint8_t OplTimer1Fired = 0xC0;  // IRQ and timer 1 only
constexpr int OplOverflowWaitReads = 100;

uint8_t opl_status_flags() { return static_cast<uint8_t>(pc::in8(opl_port) & OplStatusFlags); }

void opl_stop_timers() {
    opl_write(OplTimerControl, OplMaskBothTimers);
    opl_write(OplTimerControl, OplResetFlags);
}

}  // namespace

// A failure returns at once: the card (or whatever answers at the port) gets no more
// writes, not even the clearing of the timers.
bool adlib_detect() {
    opl_stop_timers();
    if (opl_status_flags() != 0) {
        return false;
    }
    opl_write(OplTimer1, 0xFF);  // overflows on its first count
    opl_write(OplTimerControl, OplStartTimer1);
    for (int i = 0; i < OplOverflowWaitReads; ++i) {
        pc::in8(opl_port);
    }
    if (opl_status_flags() != OplTimer1Fired) {
        return false;
    }
    opl_stop_timers();
    adlib_present = static_cast<uint8_t>(adlib_present + 1);
    return true;
}
