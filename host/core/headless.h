// The headless run: deterministic clock, keys at fixed virtual times, a virtual time
// limit, no window and no audio device.
#pragma once

#include "host/core/options.h"
#include "host/record/session.h"

namespace host {

int headless_run(const Options& options, Session& session, void (*program)());

}  // namespace host
