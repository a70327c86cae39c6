#include "host/core/headless.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "host/core/run.h"
#include "host/core/signals.h"
#include "host/term/music_status.h"

namespace host {
namespace {

// A terminal that takes no escape codes (TERM=dumb or none): the line is cleared with blanks.
bool terminal_is_dumb() {
    const char* term = std::getenv("TERM");
    return !term || !*term || std::strcmp(term, "dumb") == 0;
}

// "rendering 12 of 68 virtual seconds" on one line of a terminal's stderr.
class Progress {
public:
    Progress(double limit, bool music)
        : limit_(limit), music_(music), enabled_(isatty(STDERR_FILENO) == 1), dumb_(terminal_is_dumb()) {}
    void update(emu::Nanos t) {
        uint64_t second = t / 1000000000u;
        if (!enabled_ || second == shown_) return;
        shown_ = second;
        // The tune alone: where it stands, as in the window.
        std::string music = music_ ? music_status_text(t) + "; " : std::string();
        char line[256];
        std::snprintf(line, sizeof line, "lunagrove: %srendering %llu of %g virtual seconds", music.c_str(),
                      static_cast<unsigned long long>(second), limit_);
        const size_t width = std::strlen(line);
        std::fprintf(stderr, "\r%s%s", line, dumb_ ? blanks(width).c_str() : "\x1b[K");
        width_ = width;
        std::fflush(stderr);
    }
    ~Progress() {
        if (enabled_ && shown_ != ~0ull) std::fprintf(stderr, dumb_ ? "\r%s\r" : "\r\x1b[K", blanks(0).c_str());
    }

private:
    // Blanks over what the last line had past `width`.
    std::string blanks(size_t width) const { return std::string(width_ > width ? width_ - width : 0, ' '); }
    double limit_;
    bool music_;
    bool enabled_;
    bool dumb_;
    size_t width_ = 0;
    uint64_t shown_ = ~0ull;
};

// Unpaced: the recordings take what they need, and each yield moves the progress line.
class HeadlessPort final : public RunGate {
public:
    HeadlessPort(emu::Machine& machine, Session& session, std::optional<Progress>& progress)
        : RunGate(machine, Pacing::none), session_(session), progress_(progress) {}
    emu::Nanos yield(emu::Nanos now, emu::Nanos next_event) override {
        if (progress_) progress_->update(now);
        return RunGate::yield(now, next_event);
    }
    bool takes_frames() const override { return session_.takes_frames(); }
    bool takes_sound() const override { return session_.takes_sound(); }
    void frame(const emu::Frame& frame) override { session_.frame(frame); }
    void sound(const int16_t* samples, size_t count) override { session_.sound(samples, count); }

private:
    Session& session_;
    std::optional<Progress>& progress_;
};

}  // namespace

int headless_run(const Options& options, Session& session, void (*program)()) {
    Run run(options, session);
    std::optional<Progress> progress(std::in_place, options_time_limit(options), options.music_only);
    HeadlessPort port(run.machine(), session, progress);
    signals_attach([&port] { port.stop(); });
    std::optional<uint8_t> result = run.go(port, program);
    signals_attach(nullptr);
    progress.reset();  // the line cleared before the end page
    return run.finish(result);
}

}  // namespace host
