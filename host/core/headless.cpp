#include "host/core/headless.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>

#include "host/core/run_end.h"
#include "host/core/signals.h"
#include "host/term/music_status.h"

namespace host {
namespace {

constexpr emu::Nanos kAfterExit = 100000000;  // 100 ms: seven refreshes

emu::Nanos to_nanos(double seconds) { return static_cast<emu::Nanos>(std::llround(seconds * 1e9)); }

// "rendering 12 of 68 virtual seconds" on one line of a terminal's stderr.
class Progress {
public:
    Progress(double limit, bool music) : limit_(limit), music_(music), enabled_(isatty(STDERR_FILENO) == 1) {}
    void update(emu::Nanos t) {
        uint64_t second = t / 1000000000u;
        if (!enabled_ || second == shown_) return;
        shown_ = second;
        // The tune alone: where it stands, as in the window.
        std::string music = music_ ? music_status_text(t) + "; " : std::string();
        std::fprintf(stderr, "\rlunagrove: %srendering %llu of %g virtual seconds\x1b[K", music.c_str(),
                     static_cast<unsigned long long>(second), limit_);
        std::fflush(stderr);
    }
    ~Progress() {
        if (enabled_ && shown_ != ~0ull) std::fprintf(stderr, "\r\x1b[K");
    }

private:
    double limit_;
    bool music_;
    bool enabled_;
    uint64_t shown_ = ~0ull;
};

// The program has ended and DOS has put its prompt back: a few more refreshes put
// that final text screen into the recordings.
void show_final_screen(emu::Machine& machine) {
    emu::Binding bind(machine);
    try {
        machine.run_for(kAfterExit);
    } catch (const emu::StopRequested&) {
        // The time limit fell inside; the screen is recorded up to it.
    }
}

}  // namespace

int headless_run(const Options& options, Session& session, void (*program)()) {
    emu::Config config = session.machine_config();
    // Without enough keys the program would wait for ever; the machine stops it here.
    config.time_limit = to_nanos(options_time_limit(options));
    emu::Machine machine(config);
    if (options.at) machine.schedule_key(to_nanos(kAtStartKey), kHeadlessKey);
    for (double t : options.keys) machine.schedule_key(to_nanos(t), kHeadlessKey);
    std::optional<uint8_t> result;
    {
        Progress progress(options_time_limit(options), options.music_only);
        session.attach(machine, nullptr, nullptr);
        machine.on_refresh = [&](emu::Nanos time) { progress.update(time); };
        signals_attach([&machine] { machine.request_stop(); });
        result = machine.run(program);
        if (result && !signals_caught()) show_final_screen(machine);
        signals_attach(nullptr);
        machine.on_refresh = nullptr;
    }
    std::string error;
    if (!session.finish(machine, &error)) {
        std::fprintf(stderr, "lunagrove: %s\n", error.c_str());
        return 2;
    }
    if (int signal_number = signals_caught()) return signals_exit_code(signal_number);
    return run_end(options, machine, result, true);
}

}  // namespace host
