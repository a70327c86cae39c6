// The headless run: deterministic clock, keys at fixed virtual times, a virtual time
// limit, no window and no audio device.
#pragma once

#include "host/core/options.h"
#include "host/record/session.h"

namespace host {

// The key every --keys time presses: Space (scan code 39h, character 20h).
constexpr uint16_t kHeadlessKey = 0x3920;

int headless_run(const Options& options, Session& session, void (*program)());

}  // namespace host
