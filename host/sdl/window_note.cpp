/*
 * Renders a text once into a texture that later draws scale and blend over the picture. Showing it
 * stamps the time, and the fade is worked out from that stamp at each call, so no timer runs. A
 * new text replaces the old one and starts the hold afresh.
 */
#include "host/sdl/window_note.h"

#include <algorithm>
#include <vector>

#include "pc/emu/firmware/font.h"

namespace host {
namespace {

constexpr Uint64 kHoldMs = 1000;
constexpr Uint64 kFadeMs = 500;
constexpr int kPad = 4;  // pixels of the note's own scale around the text

}  // namespace

WindowNote::~WindowNote() {
    if (texture_) SDL_DestroyTexture(texture_);
}

void WindowNote::show(SDL_Renderer* renderer, const std::string& text) {
    if (texture_) SDL_DestroyTexture(texture_);
    // Six characters give 6 * 8 + 8 = 56 pixels across, and the one row is 24 high.
    text_w_ = static_cast<int>(text.size()) * 8 + 2 * kPad;
    text_h_ = 16 + 2 * kPad;
    // A dark translucent box with the glyphs in white.
    std::vector<Uint32> pixels(static_cast<size_t>(text_w_) * text_h_, 0xC0000000u);
    for (size_t i = 0; i < text.size(); ++i)
        for (int row = 0; row < 16; ++row) {
            // The cast keeps codes from 80h up from indexing the font with a negative number where
            // char is signed.
            uint8_t bits = emu::kCp437Font[static_cast<uint8_t>(text[i])][row];
            for (int col = 0; col < 8; ++col)
                if (bits & (0x80 >> col))
                    pixels[static_cast<size_t>(kPad + row) * text_w_ + kPad + i * 8 + col] = 0xFFFFFFFFu;
        }
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, text_w_, text_h_);
    if (!texture_) return;
    SDL_UpdateTexture(texture_, nullptr, pixels.data(), text_w_ * 4);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    shown_at_ = SDL_GetTicks64();
}

int WindowNote::opacity() const {
    if (!texture_) return 0;
    Uint64 age = SDL_GetTicks64() - shown_at_;
    if (age <= kHoldMs) return 255;
    if (age >= kHoldMs + kFadeMs) return 0;
    // At 1250 ms this is 255 * 250 / 500 = 127.
    return static_cast<int>(255 * (kHoldMs + kFadeMs - age) / kFadeMs);
}

bool WindowNote::visible() const { return opacity() > 0; }

void WindowNote::draw(SDL_Renderer* renderer, int width, int height) {
    int alpha = opacity();
    if (alpha == 0) return;
    // Whole multiples of the font keep it crisp; about 1/30 of the height a line.
    int scale = std::max(1, height / 480 + 1);
    // At a height of 720 the scale is 2: 16 pixels in from the corner, 48 tall.
    SDL_Rect dst{8 * scale, 8 * scale, text_w_ * scale, text_h_ * scale};
    if (dst.w > width) dst.w = width;
    SDL_SetTextureAlphaMod(texture_, static_cast<Uint8>(alpha));
    SDL_RenderCopy(renderer, texture_, nullptr, &dst);
}

}  // namespace host
