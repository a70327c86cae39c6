// The windowed run: the emulated PC paced by the host's steady clock on a thread the
// host owns, the window presenting at each display refresh the emulated refresh then on
// screen, keys into the BIOS buffer through the run's gate, the sound to the audio device.
#include "host/sdl/window.h"

#include <SDL.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>

#include "host/core/content_option.h"
#include "host/core/refresh_timer.h"
#include "host/core/run.h"
#include "host/core/signals.h"
#include "host/sdl/audio_out.h"
#include "host/sdl/frame_mailbox.h"
#include "host/sdl/screenshot.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/window_port.h"
#include "host/sdl/window_view.h"
#include "host/term/music_status.h"
#include "pc/emu/opl2/opl2.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// A display that reports no refresh rate is taken as 60 Hz.
constexpr int kFallbackRefreshHz = 60;

bool is_pause_key(const SDL_KeyboardEvent& key) {
    return key.keysym.scancode == SDL_SCANCODE_PAUSE || key.keysym.scancode == SDL_SCANCODE_P;
}

bool is_fullscreen_key(const SDL_KeyboardEvent& key) {
    SDL_Scancode sc = key.keysym.scancode;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    return sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER));
}

void screenshot_key(WindowView& window, const emu::Frame& shown, const Options& options) {
    if (shown.width <= 0) return;
    std::string stem = screenshot_stem();
    if (screenshot_save(shown, stem, options.filter)) {
        std::fprintf(stderr, "lunagrove: screenshot %s.png and %s-4x3.png\n", stem.c_str(), stem.c_str());
        window.note("Screenshot " + stem + ".png");
    } else {
        std::fprintf(stderr, "lunagrove: cannot save the screenshot %s.png\n", stem.c_str());
        window.note("Screenshot not saved");
    }
}

}  // namespace

bool window_open_display(std::string* error) {
    // SDL falls back to an invisible offscreen driver when it finds no display; that
    // is a window nobody sees, unless asked for by name through SDL_VIDEODRIVER.
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    bool asked = requested && *requested;
    auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
    if (!asked && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        *error = "no display (DISPLAY and WAYLAND_DISPLAY are unset); use --headless to run without a window";
        return false;
    }
    // Only an X display named: SDL tries X11 alone, rather than also probing Wayland,
    // whose library prints its own complaint when that fails.
    if (!asked && !set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || SDL_GetNumVideoDisplays() < 1) {
        *error = std::string("no display to open a window on (") + SDL_GetError() +
                 "); use --headless to run without a window";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!asked && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        *error = "no display to open a window on; use --headless to run without a window";
        SDL_Quit();
        return false;
    }
    return true;
}

int window_run(const Options& options, Session& session, void (*program)()) {
    WindowView window(options);
    if (!window.create()) {
        std::fprintf(stderr, "lunagrove: cannot open the window: %s\n", SDL_GetError());
        session.discard();
        return 2;
    }
    AudioOut audio;
    std::string audio_error;
    bool sound = audio.open(emu::Opl2::kSampleRate, options.audio_buffer, RunGate::kPacedSlice, &audio_error);
    audio.set_volume(options.volume);
    if (!sound) std::fprintf(stderr, "lunagrove: warning: %s; the show runs silent\n", audio_error.c_str());

    Run run(options, session);
    FrameMailbox mailbox;
    std::optional<MusicStatusLine> music_status;
    if (options.music_only) music_status.emplace();
    WindowPort port(run.machine(), session, mailbox, sound ? &audio : nullptr,
                    music_status ? &*music_status : nullptr);

    std::atomic<bool> ended{false};
    std::optional<uint8_t> result;
    std::exception_ptr failure;
    // A signal, or a recording that can no longer be written, ends the run as closing
    // the window does.
    auto close_window = [] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    signals_attach(close_window);
    session.on_failure(close_window);
    // The final text screen with the DOS prompt stays live (its cursor blinks) until the
    // window is dismissed; the gate's stop ends it.
    std::thread emulation([&] {
        pthread_setname_np(pthread_self(), "emulation");  // for profilers and scripts/window-cpu.sh
        try {
            result = run.go(port, program, [&] { ended = true; });
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
    });

    bool closed = false;
    bool dismissed = false;
    emu::Frame shown;
    // Paced by the display: at each of its refreshes the emulated refresh then on
    // screen (a still screen is not presented again); between them the loop sleeps in
    // the event wait.
    const int hz = window.refresh_rate() > 0 ? window.refresh_rate() : kFallbackRefreshHz;
    RefreshTimer refresh(std::chrono::nanoseconds(1'000'000'000 / hz), Clock::now());
    while (!closed && !dismissed) {
        if (const Clock::time_point before = Clock::now(); refresh.due(before)) {
            bool presented = true;
            if (mailbox.take(port.virtual_now(), &shown))
                window.show(shown);
            else if (window.noting())
                window.present();  // the note fades
            else
                presented = false;
            refresh.done(before, Clock::now(), presented);
        }
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(refresh.next() - Clock::now()).count();
        SDL_Event event;
        bool got = wait > 0 ? SDL_WaitEventTimeout(&event, static_cast<int>(wait)) : SDL_PollEvent(&event);
        while (got) {
            if (event.type == SDL_QUIT) {
                closed = true;
            } else if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                                                         event.window.event == SDL_WINDOWEVENT_EXPOSED)) {
                window.present();
            } else if (event.type == SDL_KEYDOWN) {
                const SDL_KeyboardEvent& key = event.key;
                if (is_fullscreen_key(key)) {
                    if (!key.repeat) window.toggle_fullscreen();
                } else if (auto volume_note = audio_volume_key(audio, key)) {
                    window.note(*volume_note);
                } else if (key.keysym.scancode == SDL_SCANCODE_F12) {
                    if (!key.repeat) screenshot_key(window, shown, options);
                } else if (key.keysym.scancode == SDL_SCANCODE_F5 && !options.content.empty()) {
                    if (!key.repeat) window.note(content_reload(options));  // returns only on a refusal
                } else if (is_pause_key(key)) {
                    if (!key.repeat) window.note(port.pause_toggle() ? "Paused (P to go on)" : "Playing");
                } else if (auto code = sdl_key_translate(key.keysym.scancode, key.keysym.mod)) {
                    if (ended) {
                        dismissed = true;
                    } else {
                        port.press(*code);
                    }
                }
            }
            got = SDL_PollEvent(&event);
        }
    }
    signals_attach(nullptr);
    port.stop();
    emulation.join();
    // The last frames since the loop ended still belong in the recordings.
    int code = run.finish(result);
    audio.close();
    if (failure) std::rethrow_exception(failure);
    return code;
}

}  // namespace host
