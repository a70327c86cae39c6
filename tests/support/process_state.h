// What a running child is doing, as the kernel reports it under /proc, so that a test
// can wait for the moment it needs rather than sleep for a time a loaded machine may
// not give.
#pragma once

#include <sys/types.h>

#include <functional>

namespace support {

// True while a thread of process `pid` sleeps in poll(): this program's way of waiting
// for a FIFO's other end, or on a write that nobody reads, in slices that a signal ends.
bool process_polls(pid_t pid);

// Asks `ready` every few milliseconds until it holds (true) or `seconds` have passed.
bool wait_until(const std::function<bool()>& ready, double seconds = 120);

}  // namespace support
