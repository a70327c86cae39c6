// A wait on input status 1 (pc::in8_until on 3DAh) that no port observer watches: the
// clock goes from one read that can end the wait, or meets an event, to the next, and
// every read and event happens at the virtual time the loop of reads would give it.
#include <algorithm>

#include "pc/emu/machine_impl.h"

namespace emu {

uint8_t Machine::Impl::status_wait_read(uint8_t mask, uint8_t value) {
    enter();
    const Nanos read_at = now;
    const uint8_t status = vga.read_status(now);
    if (config.clock == ClockMode::realtime) {
        status_poll(status);
        if ((status & mask) != value) status_wait_realtime(read_at, mask, value);
    } else if ((status & mask) != value) {
        status_wait_exact(mask, value);
    }
    leave(kPortCost);
    return status;
}

// Reads one port access apart see this status until the wanted one comes or an event
// is due (nothing else changes what they see): the clock moves on to the last of them
// before the first read at or after that time.
void Machine::Impl::status_wait_exact(uint8_t mask, uint8_t value) {
    const Nanos bound = std::min(Vga::status_reach(now, mask, value), next_due);
    if (bound != kNever && bound > now) {
        now += (bound - now - 1) / kPortCost * kPortCost;
    }
}

// Realtime: status_poll has let a repeated read run on to the status's next change. From
// there the loop would enter each later piece of the status with a read one port access
// after its start and skip to its end with the next, as every piece lasts longer than
// two reads; so it comes to the wanted status's start, or to the start of the piece in
// which the next event falls, and goes on from there as before.
void Machine::Impl::status_wait_realtime(Nanos read_at, uint8_t mask, uint8_t value) {
    if (now == read_at || now != vga.status_until() || now >= next_due) return;
    const Nanos wanted = Vga::status_reach(now, mask, value);
    now = wanted <= next_due ? wanted : Vga::status_since(next_due);
}

}  // namespace emu
