#include "host/core/run.h"

#include <cstdio>

#include "formats/printable.h"
#include "host/core/run_end.h"
#include "host/core/signals.h"

namespace host {
namespace {

emu::Config run_config(const Options& options, const Session& session) {
    emu::Config config = session.machine_config();
    // Without enough keys the program would wait for ever; the machine stops it here.
    if (options.headless) config.time_limit = run_seconds(options_time_limit(options));
    return config;
}

}  // namespace

Run::Run(const Options& options, Session& session)
    : options_(options), session_(session), machine_(run_config(options, session)) {
    // --at (headless only): the show starts at once, so the recordings can begin later.
    if (options.at) machine_.schedule_key(run_seconds(kAtStartKey), kRunKey);
    run_keys_schedule(machine_, options.keys);
}

std::optional<uint8_t> Run::go(RunGate& port, void (*program)(), const std::function<void()>& ended) {
    session_.attach(machine_);
    port.attach();
    return run_program(machine_, program, options_.headless ? kAfterExit : emu::kNever, ended);
}

int Run::finish(std::optional<uint8_t> result) {
    std::string error;
    if (!session_.finish(machine_, &error)) {
        std::fprintf(stderr, "lunagrove: %s\n", formats::printable(error).c_str());
        return 2;
    }
    if (int signal_number = signals_caught()) return signals_exit_code(signal_number);
    return run_end(options_, machine_, result, options_.headless);
}

}  // namespace host
