// The music interrupt on vector 08h, and passing the BIOS its own ticks.
#include "music/timer.h"

#include "music/rad.h"
#include "pc/pc.h"

pc::FarPtr old_timer_vector = {0, 0};
uint16_t timer_divisor = 0;
uint16_t bios_tick_accumulator = 0;

namespace {

constexpr uint16_t TimerVectorOffset = 0x08 * 4;  // 0000:0020h offset, 0000:0022h segment
constexpr uint16_t PicCommandPort = 0x20;
constexpr uint8_t PicEndOfInterrupt = 0x20;
constexpr uint16_t MusicRateHz = 50;

void timer_set_vector(pc::FarPtr handler) {
    pc::poke16(0, TimerVectorOffset, handler.offset);
    pc::poke16(0, TimerVectorOffset + 2, handler.segment);
}

}  // namespace

void timer_start() {
    pc::disable_interrupts();
    old_timer_vector.offset = pc::peek16(0, TimerVectorOffset);
    old_timer_vector.segment = pc::peek16(0, TimerVectorOffset + 2);
    timer_set_vector(pc::interrupt_entry(timer_handler));
    pit_set_rate(MusicRateHz);
    pc::enable_interrupts();
}

void timer_stop() {
    pc::disable_interrupts();
    timer_set_vector(old_timer_vector);
    pit_restore();
    pc::enable_interrupts();
}

// Runs with interrupts disabled and leaves them so, so a tick is never re-entered.
// Adding the divisor on every tick carries out of 16 bits exactly as often as the
// BIOS rate would have ticked: on a carry the previous handler takes the interrupt
// as its own (it counts the tick and acknowledges); otherwise the tick is ours.
void timer_handler() {
    if (rad_has_module()) {
        rad_tick();
    }
    uint32_t sum = static_cast<uint32_t>(bios_tick_accumulator) + timer_divisor;
    bios_tick_accumulator = static_cast<uint16_t>(sum);
    if (sum > 0xFFFF) {
        pc::interrupt_chain(old_timer_vector);
        return;
    }
    pc::out8(PicCommandPort, PicEndOfInterrupt);
}
