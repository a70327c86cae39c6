// Timers 1 and 2 and the status byte.
//
// Both count on the chip's sample clock: timer 1 every 4 samples (80.5 us on an AdLib),
// timer 2 every 16 (322 us). The prescaler runs freely from power-on and is not restarted
// by a start bit, so the first count after a start can come early, as on the chip.
#include <algorithm>

#include "pc/emu/opl2/opl2_core.h"

namespace emu::opl2 {
namespace {

// True on an overflow (also when the flag is masked).
bool timer_count(Timer& t) {
    if (!t.running) return false;
    if (++t.counter != 0) return false;
    t.counter = t.preset;
    if (!t.masked) t.flag = true;
    return true;
}

void timer_control(Timer& t, bool start, bool mask) {
    if (start && !t.running) t.counter = t.preset;
    t.running = start;
    t.masked = mask;
    if (mask) t.flag = false;  // a masked flag is held clear
}

}  // namespace

// Bit 7 resets the flags and ignores the rest of the byte; otherwise bits 6/5 mask and
// bits 0/1 start timers 1/2, loading the preset when a stopped timer starts.
void Core::write_04h(uint8_t value) {
    if (value & 0x80) {
        timer1_.flag = false;
        timer2_.flag = false;
        return;
    }
    timer_control(timer1_, value & 0x01, value & 0x40);
    timer_control(timer2_, value & 0x02, value & 0x20);
}

// Counts from the current sample on (sample_ is not moved); the counts fall on every
// 4th and 16th sample since power-on. In CSM mode a timer 1 overflow keys every operator
// for its sample: `csm` (when not null) is 1 there. True when a pulse fell.
bool Core::timers_block(size_t count, uint8_t* csm) {
    if (csm) std::fill_n(csm, count, uint8_t{0});
    bool any = false;
    const uint64_t start = sample_;
    for (size_t n = static_cast<size_t>((4 - (start & 3)) & 3); n < count; n += 4) {
        if (timer_count(timer1_) && csm_) {
            any = true;
            if (csm) csm[n] = 1;
        }
        if (((start + n) & 15) == 0) timer_count(timer2_);
    }
    return any;
}

void Core::timers_only(size_t count) {
    timers_block(count, nullptr);
    sample_ += count;
}

// Bit 7 IRQ, 6 timer 1, 5 timer 2; bits 2 and 1 always read 1 on this chip.
uint8_t Core::status() const {
    const bool irq = timer1_.flag || timer2_.flag;
    return static_cast<uint8_t>((irq ? 0x80 : 0) | (timer1_.flag ? 0x40 : 0) | (timer2_.flag ? 0x20 : 0) | 0x06);
}

}  // namespace emu::opl2
