#include "host/sdl/terminal_run.h"

#include <poll.h>
#include <pthread.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <optional>
#include <thread>

#include "host/core/run.h"
#include "host/core/signals.h"
#include "host/sdl/audio_out.h"
#include "host/sdl/frame_mailbox.h"
#include "host/sdl/window_port.h"
#include "host/term/music_status.h"
#include "pc/emu/opl2/opl2.h"

namespace host {
namespace {

// A terminal's keys one at a time and unechoed while the tune plays; Ctrl+C still
// signals. Standard input that is no terminal, or whose terminal this process does not
// hold in the foreground (started with &), is not read: no key can come from it, and
// changing the terminal from the background would stop the process.
class KeysRaw {
public:
    KeysRaw()
        : on_(isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp() &&
              tcgetattr(STDIN_FILENO, &before_) == 0) {
        if (!on_) return;
        termios raw = before_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    ~KeysRaw() {
        if (on_) tcsetattr(STDIN_FILENO, TCSANOW, &before_);
    }
    bool on() const { return on_; }

private:
    termios before_{};
    bool on_;
};

}  // namespace

int terminal_run(const Options& options, Session& session, void (*program)()) {
    AudioOut audio;
    std::string audio_error;
    const bool sound = audio.open(emu::Opl2::kSampleRate, options.audio_buffer, RunGate::kPacedSlice, &audio_error);
    audio.set_volume(options.volume);
    if (!sound) std::fprintf(stderr, "lunagrove: warning: %s; the tune plays silent\n", audio_error.c_str());

    Run run(options, session);
    // The window's port, its mailbox of refreshes left untaken: only the sound and the
    // status line matter here.
    FrameMailbox mailbox;
    MusicStatusLine status;
    WindowPort port(run.machine(), session, mailbox, sound ? &audio : nullptr, &status);

    // A signal, a failed recording or the program's end wakes the wait below.
    int wake[2];
    if (pipe(wake) != 0) {
        session.discard();
        std::perror("lunagrove: pipe");
        return 2;
    }
    const auto stop = [&] { (void)!write(wake[1], "x", 1); };
    signals_attach(stop);
    session.on_failure(stop);
    std::optional<uint8_t> result;
    std::exception_ptr failure;
    std::thread emulation([&] {
        pthread_setname_np(pthread_self(), "emulation");
        try {
            result = run.go(port, program, stop);
        } catch (...) {
            failure = std::current_exception();
        }
        stop();
    });
    {
        const KeysRaw keys;
        pollfd waits[2] = {{wake[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        // Any key ends the tune, as in the window; the first wake-up ends the wait.
        while (poll(waits, keys.on() ? 2 : 1, -1) < 0 && errno == EINTR) {
        }
    }
    signals_attach(nullptr);
    port.stop();
    emulation.join();
    const int code = run.finish(result);
    audio.close();
    close(wake[0]);
    close(wake[1]);
    if (failure) std::rethrow_exception(failure);
    return code;
}

}  // namespace host
