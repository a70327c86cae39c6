// The one port between the machine and the host that runs it.
//
// The machine owns no thread, lock or wall clock. It runs the program on whatever
// thread calls Machine::run until virtual time reaches the time the host granted, then
// calls yield() on that same thread. The host paces there (sleeps until its own clock
// catches up, or hands control to a browser, or does nothing at all), may press keys or
// request a stop through the Machine, and returns the next grant. Pausing is a yield
// that does not return until the pause ends.
//
// What the machine has for the host arrives through the same port, on the same thread,
// inside the pc:: call that reached its time: the refreshes, the sound, and the keys the
// program took that the host had pressed. What the host takes is asked when it is
// attached (Machine::host_attach): without a taker no refresh is drawn and the OPL2
// synthesises nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace emu {

using Nanos = uint64_t;
struct Frame;

class HostPort {
public:
    virtual ~HostPort() = default;
    // Virtual time has reached the grant. `next_event` is the machine's next own event
    // after `now` (a refresh, a timer edge, a block of sound), so a host with nothing to
    // do may sleep until then. Returns the next grant, later than `now`.
    virtual Nanos yield(Nanos now, Nanos next_event) = 0;

    // Whether the host takes refreshes and sound at all.
    virtual bool takes_frames() const { return false; }
    virtual bool takes_sound() const { return false; }
    // Once per refresh, when takes_frames(). The Frame is reused from refresh to
    // refresh: copy what you keep.
    virtual void frame(const Frame&) {}
    // Mono signed 16-bit samples at Opl2::kSampleRate, in order, when takes_sound().
    virtual void sound(const int16_t*, size_t) {}
    // The program took `key` out of the BIOS buffer, a key the host pressed
    // (Machine::press_key), at virtual time `now`.
    virtual void key_taken(Nanos /*now*/, uint16_t /*key*/) {}
};

}  // namespace emu
