// The virtual clock: the stop check, interrupt delivery points and idle waits.
#include <algorithm>

#include "pc/emu/machine_impl.h"

namespace emu {

void Machine::Impl::check_stop() {
    if (stop) {
        throw StopRequested{};
    }
    if (config.time_limit && now >= *config.time_limit) {
        throw StopRequested{};
    }
}

void Machine::Impl::enter_slow() {
    check_stop();
    events_run();
    // A PIT rate faster than its handler returns would deliver interrupts here for
    // ever; a stop request or the time limit still ends the run.
    while (irq0_deliverable()) {
        interrupt_deliver();
        events_run();
        check_stop();
    }
}

Nanos Machine::Impl::interrupt_due() const {
    return (flags & kFlagIf) && pic.irq0_accepted() ? pit.next_event() : kNever;
}

void Machine::Impl::interrupt_take() {
    for (;;) {
        while (pit.next_event() <= now) {
            pit.event();
            pic.raise_irq0();
        }
        if (!irq0_deliverable()) {
            return;
        }
        interrupt_deliver();
        check_stop();
    }
}

// Realtime only (the bus calls it in that mode alone): a poll of 3DAh that repeats the
// previous access and its value lets the clock run on to the status's next change (or
// the next event), so a retrace wait costs the host little. The program sees the values
// it would have. Every access costs time, so the previous access was the last poll when
// this one starts one port access after it.
void Machine::Impl::status_poll(uint8_t status) {
    bool repeat = status_poll_time + kPortCost == now && status == status_poll_value;
    status_poll_time = now;
    status_poll_value = status;
    if (repeat) {
        // The read just made knows when the status next changes; next_due is no later
        // than the next event (0 after something moved one: no skip this time).
        now = std::max(now, std::min(vga.status_until(), next_due));
    }
}

// Idle time jumps from event to event; the host's grant is one of them, so a paced host
// sleeps there.
void Machine::Impl::idle_until(Nanos target, bool (*done)(const Impl&), bool force_if) {
    uint16_t saved = flags;
    if (force_if) {
        flags |= kFlagIf;
    }
    for (;;) {
        enter();
        if ((done && done(*this)) || now >= target) {
            break;
        }
        now = std::max(now, std::min(next_event(), target));
    }
    if (force_if) {
        flags = static_cast<uint16_t>((flags & ~kFlagIf) | (saved & kFlagIf));
    }
}

}  // namespace emu
