/*
 * Converts seconds to virtual nanoseconds, rounded to the nearest, schedules the keys at those
 * times, and runs the program.
 */
#include "host/core/run_steps.h"

#include <cmath>

namespace host {

emu::Nanos run_seconds(double seconds) { return static_cast<emu::Nanos>(std::llround(seconds * 1e9)); }

void run_keys_schedule(emu::Machine& machine, const std::vector<double>& seconds) {
    for (double t : seconds) machine.schedule_key(run_seconds(t), kRunKey);
}

std::optional<uint8_t> run_program(emu::Machine& machine, void (*program)(), emu::Nanos final_screen,
                                   const std::function<void()>& ended) {
    std::optional<uint8_t> result = machine.run(program);
    if (ended) ended();
    // A stopped run has no result and skips the final screen; `ended` is called either way, before
    // it.
    if (result) machine.linger(final_screen);
    return result;
}

}  // namespace host
