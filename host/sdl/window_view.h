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
    void show(const emu::Frame& frame);  // keeps the frame and presents it
    void present();
    void toggle_fullscreen();
    bool fullscreen() const { return fullscreen_; }
    int refresh_rate() const;  // the display's, in Hz; 0 when it reports none
    void note(const std::string& text) { note_.show(renderer_, text); }
    bool noting() const { return note_.visible(); }

private:
    const Options& options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;  // the picture: the frame, or the frame scaled to its place
    int texture_w_ = 0, texture_h_ = 0;
    SDL_Texture* picture(int width, int height);
    emu::Frame shown_;
    bool picture_valid_ = false;  // texture_ holds shown_ at its size
    std::vector<uint8_t> rgb_;
    WindowNote note_;
    bool fullscreen_ = false;
    int windowed_w_ = kWindowWidth, windowed_h_ = kWindowHeight;
};

}  // namespace host
