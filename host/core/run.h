// One run of the native program, written once for the headless runner and the window:
// the machine made from the options and settings, the keys, the run with its pacer, the
// final screen, and the finish (recordings, end page, exit code).
#pragma once

#include <functional>
#include <optional>

#include "host/core/options.h"
#include "host/core/run_gate.h"
#include "host/core/run_steps.h"
#include "host/record/session.h"
#include "pc/emu/machine.h"

namespace host {

class Run {
public:
    // Headless runs stop at the options' time limit; the window's only when closed.
    Run(const Options& options, Session& session);

    emu::Machine& machine() { return machine_; }

    // The program and its final screen (kAfterExit headless, until a stop in the window),
    // with `port` (the host's, made on this run's machine) attached; it stays attached
    // through finish(), where the last sound reaches it.
    std::optional<uint8_t> go(RunGate& port, void (*program)(), const std::function<void()>& ended = {});

    // After go(): the recordings finished, the end page, and the exit code.
    int finish(std::optional<uint8_t> result);

private:
    const Options& options_;
    Session& session_;
    emu::Machine machine_;
};

}  // namespace host
