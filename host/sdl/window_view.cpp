#include "host/sdl/window_view.h"

#include "host/record/frame_scale.h"
#include "host/sdl/display_rect.h"

namespace host {
namespace {
constexpr const char* kTitle = "LUNA GROVE BBS";
}  // namespace

bool WindowView::create() {
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWindowWidth, kWindowHeight, flags);
    if (!window_) return false;
    fullscreen_ = options_.fullscreen;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    return renderer_ != nullptr;
}

WindowView::~WindowView() {
    if (scanlines_) SDL_DestroyTexture(scanlines_);
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

void WindowView::show(const emu::Frame& frame) {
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

SDL_Texture* WindowView::enlarged(int width, int height) {
    if (enlarged_ && enlarged_w_ == width && enlarged_h_ == height) return enlarged_;
    if (enlarged_) SDL_DestroyTexture(enlarged_);
    enlarged_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    enlarged_w_ = width;
    enlarged_h_ = height;
    if (enlarged_) SDL_SetTextureScaleMode(enlarged_, SDL_ScaleModeLinear);
    return enlarged_;
}

void WindowView::draw_scanlines(const SDL_Rect& dst) {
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

void WindowView::present() {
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
