// The windowed run: the emulated PC on the real-time clock in its own thread, the
// SDL2 window presenting its newest frame at the host's refresh, keys into the BIOS
// buffer, the sound to the audio device.
#pragma once

#include <string>

#include "host/core/options.h"
#include "host/record/session.h"

namespace host {

// Starts SDL's video; false with `error` when there is no display to open a window on.
bool window_open_display(std::string* error);

// Runs `program` in a window; returns the process exit code.
int window_run(const Options& options, Session& session, void (*program)());

}  // namespace host
