// The window's picture: the newest frame uploaded to a texture and drawn scaled
// (display_rect) through the chosen filter, with the host's note over it.
#pragma once

#include <SDL.h>

#include <string>
#include <vector>

#include "host/core/options.h"
#include "host/sdl/window_note.h"
#include "pc/emu/machine.h"

namespace host {

constexpr int kWindowWidth = 960;  // 4:3, three times 320x240
constexpr int kWindowHeight = 720;

class WindowView {
public:
    explicit WindowView(const Options& options) : options_(options) {}
    ~WindowView();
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
    int windowed_w_ = kWindowWidth, windowed_h_ = kWindowHeight;
};

}  // namespace host
