#include "host/core/headless.h"

#include <unistd.h>

#include <cstdio>

#include "host/core/run.h"
#include "host/core/signals.h"
#include "host/term/music_status.h"

namespace host {
namespace {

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

}  // namespace

int headless_run(const Options& options, Session& session, void (*program)()) {
    Run run(options, session);
    emu::Machine& machine = run.machine();
    std::optional<uint8_t> result;
    {
        Progress progress(options_time_limit(options), options.music_only);
        session.attach(machine, nullptr, nullptr);
        machine.on_refresh = [&](emu::Nanos time) { progress.update(time); };
        signals_attach([&run] { run.gate().stop(); });
        result = run.go(program);
        signals_attach(nullptr);
        machine.on_refresh = nullptr;
    }
    return run.finish(result);
}

}  // namespace host
