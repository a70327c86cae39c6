// What every run does when the emulated PC has stopped: the end page on standard
// output, a note when a limit stopped it, and the exit code.
#pragma once

#include <optional>

#include "host/core/options.h"
#include "pc/emu/machine.h"

namespace host {

// `result` is the DOS return code, or none when the run was stopped (window closed,
// or the headless time limit reached: `by_limit`).
int run_end(const Options& options, emu::Machine& machine, std::optional<uint8_t> result, bool by_limit);

}  // namespace host
