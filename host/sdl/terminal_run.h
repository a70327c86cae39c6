// --music-only --terminal: the tune without a window, for a terminal (or a machine with
// no display): the sound to the audio device, where the tune stands on standard error,
// and a key on the terminal (or Ctrl+C, or a signal) ends it.
#pragma once

#include "host/core/options.h"
#include "host/record/session.h"

namespace host {

// Runs `program` on the real-time clock with no window; returns the process exit code.
int terminal_run(const Options& options, Session& session, void (*program)());

}  // namespace host
