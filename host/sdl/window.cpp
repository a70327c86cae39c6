#include "host/sdl/window.h"

#include <SDL.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/sdl/audio_out.h"
#include "host/sdl/display_rect.h"
#include "host/term/end_page.h"
#include "host/record/frame_scale.h"
#include "host/core/headless.h"
#include "host/core/keymap.h"
#include "host/term/music_status.h"
#include "host/core/run_end.h"
#include "host/sdl/screenshot.h"
#include "host/core/signals.h"
#include "host/sdl/window_note.h"
#include "host/core/content_option.h"
#include "pc/emu/opl2/opl2.h"

namespace host {
namespace {

constexpr const char* kTitle = "LUNA GROVE BBS";
constexpr int kInitialWidth = 960;  // 4:3, three times 320x240
constexpr int kInitialHeight = 720;
constexpr emu::Nanos kIdleSlice = 50000000;  // 50 ms of the final screen at a time

// What the emulation thread hands to the window thread.
struct Mailbox {
    std::mutex lock;
    emu::Frame newest;
    bool fresh = false;
};

class Window {
public:
    explicit Window(const Options& options) : options_(options) {}
    ~Window();
    bool create();
    void show(const emu::Frame& frame);  // uploads the frame and presents it
    void present();
    void toggle_fullscreen();
    bool fullscreen() const { return fullscreen_; }
    void note(const std::string& text) { note_.show(renderer_, text); }
    bool noting() const { return note_.visible(); }

private:
    const Options& options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texture_w_ = 0, texture_h_ = 0;
    // Sharp filtering: the frame enlarged by whole multiples (nearest) into this
    // texture, which is then smoothed to the window.
    SDL_Texture* enlarged_ = nullptr;
    int enlarged_w_ = 0, enlarged_h_ = 0;
    SDL_Texture* enlarged(int width, int height);
    // crt: every scan line's lower half, translucent black, laid over the picture.
    SDL_Texture* scanlines_ = nullptr;
    int scanlines_h_ = 0;
    void draw_scanlines(const SDL_Rect& dst);
    std::vector<uint32_t> argb_;
    WindowNote note_;
    bool fullscreen_ = false;
    int windowed_w_ = kInitialWidth, windowed_h_ = kInitialHeight;
};

bool Window::create() {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kInitialWidth, kInitialHeight, flags);
    if (!window_) return false;
    fullscreen_ = options_.fullscreen;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    return renderer_ != nullptr;
}

Window::~Window() {
    if (scanlines_) SDL_DestroyTexture(scanlines_);
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void Window::show(const emu::Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return;
    if (!texture_ || texture_w_ != frame.width || texture_h_ != frame.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                     frame.height);
        texture_w_ = frame.width;
        texture_h_ = frame.height;
        if (!texture_) return;
        SDL_SetTextureScaleMode(texture_,
                                options_.filter == Filter::smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = 0xFF000000u | uint32_t(frame.palette[i * 3]) << 16 | uint32_t(frame.palette[i * 3 + 1]) << 8 |
                     frame.palette[i * 3 + 2];
    argb_.resize(frame.pixels.size());
    for (size_t i = 0; i < frame.pixels.size(); ++i) argb_[i] = colours[frame.pixels[i]];
    SDL_UpdateTexture(texture_, nullptr, argb_.data(), frame.width * 4);
    present();
}

SDL_Texture* Window::enlarged(int width, int height) {
    if (enlarged_ && enlarged_w_ == width && enlarged_h_ == height) return enlarged_;
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    enlarged_w_ = width;
    enlarged_h_ = height;
    if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    return enlarged_;
}

void Window::draw_scanlines(const SDL_Rect& dst) {
    if (!scanlines_ || scanlines_h_ != texture_h_ * 2) {
        if (scanlines_) SDL_DestroyTexture(scanlines_);
        scanlines_h_ = texture_h_ * 2;
        scanlines_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, scanlines_h_);
        if (!scanlines_) return;
        std::vector<uint32_t> rows(static_cast<size_t>(scanlines_h_));
        // Black at the opacity that leaves kScanlineLevel of the colour.
        const uint32_t gap = static_cast<uint32_t>(256 - kScanlineLevel) << 24;
        for (int i = 0; i < scanlines_h_; ++i) rows[static_cast<size_t>(i)] = (i % 2) ? gap : 0;
        SDL_UpdateTexture(scanlines_, nullptr, rows.data(), 4);
        SDL_SetTextureBlendMode(scanlines_, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(scanlines_, SDL_ScaleModeNearest);
    }
    SDL_RenderCopy(renderer_, scanlines_, nullptr, &dst);
}

void Window::present() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        Rect r = display_rect(options_.scaling, w, h, texture_w_, texture_h_);
        SDL_Rect dst{r.x, r.y, r.w, r.h};
        SDL_Texture* source = texture_;
        if (options_.filter == Filter::sharp || options_.filter == Filter::crt) {
            int ew = texture_w_ * frame_prescale(texture_w_, r.w), eh = texture_h_ * frame_prescale(texture_h_, r.h);
            // Without render targets the frame goes straight to the window, unsmoothed.
            SDL_Texture* big = (ew != r.w || eh != r.h) ? enlarged(ew, eh) : nullptr;
            if (big && SDL_SetRenderTarget(renderer_, big) == 0) {
                SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
                SDL_SetRenderTarget(renderer_, nullptr);
                source = big;
            }
        }
        SDL_RenderCopy(renderer_, source, nullptr, &dst);
        if (options_.filter == Filter::crt) draw_scanlines(dst);
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    note_.draw(renderer_, w, h);
    SDL_RenderPresent(renderer_);
}

void Window::toggle_fullscreen() {
    if (fullscreen_) {
        SDL_SetWindowFullscreen(window_, 0);
        // Back at the size it had before, not at the desktop's.
        SDL_SetWindowSize(window_, windowed_w_, windowed_h_);
    } else {
        SDL_GetWindowSize(window_, &windowed_w_, &windowed_h_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    fullscreen_ = !fullscreen_;
    note(fullscreen_ ? "Fullscreen (F11 for a window)" : "Window");
}

bool is_pause_key(const SDL_KeyboardEvent& key) {
    return key.keysym.scancode == SDL_SCANCODE_PAUSE || key.keysym.scancode == SDL_SCANCODE_P;
}

// Pause: the emulation thread waits inside its frame observer, so the machine's clock,
// its sound and its recordings all stand still until the pause ends.
struct PauseGate {
    std::mutex lock;
    std::condition_variable changed;
    bool paused = false;
    bool leaving = false;
    void wait() {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [this] { return !paused || leaving; });
    }
    bool toggle() {
        std::lock_guard<std::mutex> guard(lock);
        paused = !paused;
        changed.notify_all();
        return paused;
    }
    void leave() {
        std::lock_guard<std::mutex> guard(lock);
        leaving = true;
        changed.notify_all();
    }
};

bool is_fullscreen_key(const SDL_KeyboardEvent& key) {
    SDL_Scancode sc = key.keysym.scancode;
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    return sc == SDL_SCANCODE_F11 || (alt && (sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER));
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
    Window window(options);
    if (!window.create()) {
        std::fprintf(stderr, "lunagrove: cannot open the window: %s\n", SDL_GetError());
        session.discard();
        return 2;
    }
    AudioOut audio;
    std::string audio_error;
    bool sound = audio.open(emu::Opl2::kSampleRate, options.audio_buffer, &audio_error);
    audio.set_volume(options.volume);
    if (!sound) std::fprintf(stderr, "lunagrove: warning: %s; the show runs silent\n", audio_error.c_str());

    emu::Machine machine(session.machine_config());
    for (double t : options.keys) machine.schedule_key(static_cast<emu::Nanos>(t * 1e9), kHeadlessKey);
    Mailbox mailbox;
    PauseGate pause;
    std::optional<MusicStatusLine> music_status;
    if (options.music_only) music_status.emplace();
    session.attach(
        machine,
        [&](const emu::Frame& frame) {
            if (music_status) music_status->update(frame.time);
            {
                std::lock_guard<std::mutex> guard(mailbox.lock);
                mailbox.newest = frame;
                mailbox.fresh = true;
            }
            pause.wait();
        },
        sound ? std::function<void(const int16_t*, size_t)>(
                    [&](const int16_t* samples, size_t count) { audio.push(samples, count); })
              : nullptr);

    std::atomic<bool> ended{false};
    std::atomic<bool> leaving{false};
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
    std::thread emulation([&] {
        try {
            result = machine.run(program);
            ended = true;
            // The final text screen with the DOS prompt stays live (its cursor blinks)
            // until the window is dismissed; the stop request ends the idling.
            if (result) {
                emu::Binding bind(machine);
                while (!leaving) machine.run_for(kIdleSlice);
            }
        } catch (const emu::StopRequested&) {
        } catch (...) {
            failure = std::current_exception();
        }
        ended = true;
    });

    bool closed = false;
    bool dismissed = false;
    emu::Frame shown;
    while (!closed && !dismissed) {
        bool redraw = false;
        {
            std::lock_guard<std::mutex> guard(mailbox.lock);
            if (mailbox.fresh) {
                shown = mailbox.newest;  // the newest frame only; older ones are skipped
                mailbox.fresh = false;
                redraw = true;
            }
        }
        if (redraw)
            window.show(shown);
        else if (window.noting())
            window.present();  // the note fades
        SDL_Event event;
        // Without a new frame, sleep in the event wait rather than spin.
        bool got = redraw ? SDL_PollEvent(&event) : SDL_WaitEventTimeout(&event, 4);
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
                    if (!key.repeat && shown.width > 0) {
                        std::string stem = screenshot_stem();
                        if (screenshot_save(shown, stem, options.filter)) {
                            std::fprintf(stderr, "lunagrove: screenshot %s.png and %s-4x3.png\n", stem.c_str(),
                                         stem.c_str());
                            window.note("Screenshot " + stem + ".png");
                        } else {
                            std::fprintf(stderr, "lunagrove: cannot save the screenshot %s.png\n", stem.c_str());
                            window.note("Screenshot not saved");
                        }
                    }
                } else if (key.keysym.scancode == SDL_SCANCODE_F5 && !options.content.empty()) {
                    if (!key.repeat) window.note(content_reload(options));  // returns only on a refusal
                } else if (is_pause_key(key)) {
                    if (!key.repeat) window.note(pause.toggle() ? "Paused (P to go on)" : "Playing");
                } else if (auto code = keymap_translate(key.keysym.scancode, key.keysym.mod)) {
                    if (ended) {
                        dismissed = true;
                    } else {
                        machine.press_key(*code);
                    }
                }
            }
            got = SDL_PollEvent(&event);
        }
    }
    signals_attach(nullptr);
    leaving = true;
    pause.leave();
    machine.request_stop();
    emulation.join();
    // The last frames since the loop ended still belong in the recordings.
    std::string error;
    bool saved = session.finish(machine, &error);
    audio.close();
    if (failure) std::rethrow_exception(failure);
    if (!saved) {
        std::fprintf(stderr, "lunagrove: %s\n", error.c_str());
        return 2;
    }
    if (int signal_number = signals_caught()) return signals_exit_code(signal_number);
    return run_end(options, machine, result, false);
}

}  // namespace host
