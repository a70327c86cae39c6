#include "host/sdl/window_view.h"

#include <cstring>

#include "app/intro.h"
#include "formats/board_name.h"
#include "host/record/frame_scale.h"
#include "host/sdl/display_rect.h"

namespace host {
namespace {

// The board's name from the content image the run shows (a board's own with --content,
// after F5 too, and in a program built from a board's folder).
std::string window_title() {
    const std::string name = formats::content_board_name(intro_content());
    return name.empty() ? "LUNA GROVE BBS" : name;
}

// The renderer just made is OpenGL and its GL_RENDERER names a CPU rasteriser.
bool gl_on_cpu() {
    SDL_GLContext context = SDL_GL_GetCurrentContext();
    if (!context) return false;
    using GetString = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* name = get_string ? reinterpret_cast<const char*>(get_string(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (std::strstr(name, cpu)) return true;
    return false;
}

}  // namespace

bool WindowView::create() {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(window_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth,
                               kWindowHeight, flags);
    if (!window_) return false;
    fullscreen_ = options_.fullscreen;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // OpenGL rasterised on the CPU (Mesa's llvmpipe, as under Xvfb) costs several times
    // what SDL's own software renderer does for a picture that is only copied.
    if (renderer_ && gl_on_cpu()) {
        SDL_DestroyRenderer(renderer_);
        // Straight to the window system's own surface, not through an OpenGL texture.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    return renderer_ != nullptr;
}

WindowView::~WindowView() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void WindowView::show(const emu::Frame& frame) {
    if (frame.width <= 0 || frame.height <= 0) return;
    shown_ = frame;
    picture_valid_ = false;
    present();
}

// The picture at the size it is drawn: repeated pixels go up as the frame (the GPU
// stretches them for nothing); every other filter is worked out here at the window's
// size, as the screenshots and videos compute it, and drawn 1:1. A software renderer
// then only copies pixels, and a GPU gets the same picture.
SDL_Texture* WindowView::picture(int width, int height) {
    const bool stretched = options_.filter == Filter::nearest;
    const int tw = stretched ? shown_.width : width, th = stretched ? shown_.height : height;
    if (picture_valid_ && texture_ && texture_w_ == tw && texture_h_ == th) return texture_;
    if (!texture_ || texture_w_ != tw || texture_h_ != th) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, tw, th);
        texture_w_ = tw;
        texture_h_ = th;
        if (!texture_) return nullptr;
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    }
    if (stretched)
        rgb_ = frame_scale_rgb(shown_, tw, th);
    else
        frame_scale_filtered_into(shown_, tw, th, options_.filter, &rgb_);
    SDL_UpdateTexture(texture_, nullptr, rgb_.data(), tw * 3);
    picture_valid_ = true;
    return texture_;
}

void WindowView::present() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    if (shown_.width > 0) {
        Rect r = display_rect(options_.scaling, w, h, shown_.width, shown_.height);
        SDL_Rect dst{r.x, r.y, r.w, r.h};
        if (SDL_Texture* source = r.w > 0 && r.h > 0 ? picture(r.w, r.h) : nullptr)
            SDL_RenderCopy(renderer_, source, nullptr, &dst);
    }
    note_.draw(renderer_, w, h);
    SDL_RenderPresent(renderer_);
}

int WindowView::refresh_rate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void WindowView::toggle_fullscreen() {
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

}  // namespace host
