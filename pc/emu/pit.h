// Channel 0 of the 8253 interval timer at 40h/43h. It counts as the periodic modes 2
// and 3 do, whatever mode the control word names: OUT0 rises (IRQ 0) once every
// `divisor` input clocks from the moment the count is loaded. Channels 1 and 2 are not
// wired to anything here.
#pragma once

#include <cstdint>

#include "pc/emu/machine.h"

namespace emu {

class Pit {
public:
    Pit();
    // 40h: the count (latched or live), low and high byte as the access mode says.
    uint8_t read(uint16_t port, Nanos now);
    // 43h: control word or counter latch; 40h: the count, which restarts the channel.
    void write(uint16_t port, uint8_t value, Nanos now);
    // The next rising edge of OUT0, or kNever while the channel waits for a count.
    Nanos next_event() const { return next_edge_; }
    // The edge at next_event() has come: counts it and schedules the next.
    void event();

private:
    Nanos edge_time(uint64_t edge) const;  // time of edge n (1-based) since the epoch
    uint16_t count(Nanos now) const;

    bool running_ = true;
    uint32_t divisor_ = 65536;  // channel 0 count, 0 written means 65536
    Nanos epoch_ = 0;           // when the count was loaded
    uint64_t edges_ = 0;        // rising edges of OUT0 raised since the epoch
    Nanos next_edge_ = 0;
    uint8_t control_ = 0x36;    // last control word of channel 0
    bool low_written_ = false;  // lobyte/hibyte: the low byte came first
    uint8_t pending_low_ = 0;
    bool latched_ = false;
    uint16_t latch_ = 0;
    bool read_high_ = false;
};

}  // namespace emu
