// Every signal that would end the process ends a run the way a time limit or a closed
// window does: the recordings are finished, and the process exits with 128 + the
// signal's number.
//
// The signals are blocked in every thread and taken by one thread of their own with
// sigwait, so no handler runs in the middle of a file write and what a signal starts
// may lock, allocate and call into SDL. Code that may block on the outside world
// before the run (opening a FIFO, reading a module from one) waits in short slices and
// asks signals_caught() between them.
#pragma once

#include <functional>

namespace host {

// Blocks the ending signals (first thing in main, before any other thread starts, so
// that every thread and child process inherits the mask) and starts the thread that
// takes them.
void signals_start();

// What the next signal does: stop the machine, close the window. A signal that came
// before runs `on_signal` at once. An empty function detaches.
void signals_attach(std::function<void()> on_signal);

// Takes `signal_number` as if it had come from outside: a recording whose reader has
// gone (EPIPE) ends the run as SIGPIPE would.
void signals_note(int signal_number);

// 0 while no signal came; otherwise the first one's number.
int signals_caught();

// The exit code for a run that a signal ended: 130 for SIGINT, 143 for SIGTERM.
inline int signals_exit_code(int signal_number) { return 128 + signal_number; }

}  // namespace host
