// The one port between the machine and the host that runs it.
//
// The machine owns no thread, lock or wall clock. It runs the program on whatever
// thread calls Machine::run until virtual time reaches the time the host granted, then
// calls yield() on that same thread. The host paces there (sleeps until its own clock
// catches up, or hands control to a browser, or does nothing at all), may press keys or
// request a stop through the Machine, and returns the next grant. Pausing is a yield
// that does not return until the pause ends.
#pragma once

#include <cstdint>

namespace emu {

using Nanos = uint64_t;

class HostPort {
public:
    virtual ~HostPort() = default;
    // Virtual time has reached the grant. `next_event` is the machine's next own event
    // after `now` (a refresh, a timer edge, a block of sound), so a host with nothing to
    // do may sleep until then. Returns the next grant, later than `now`.
    virtual Nanos yield(Nanos now, Nanos next_event) = 0;
};

}  // namespace emu
