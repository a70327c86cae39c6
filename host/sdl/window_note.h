// The window's short note on what a host key did ("Paused", "Screenshot saved"):
// drawn over the picture in the text mode's own font, fully for a second, then fading.
// It is drawn into the window only, never into a frame, so no capture holds it.
#pragma once

#include <SDL.h>

#include <string>

namespace host {

class WindowNote {
public:
    ~WindowNote();
    void show(SDL_Renderer* renderer, const std::string& text);
    // Draws the note at the top left of a `width` x `height` output, if it still shows.
    void draw(SDL_Renderer* renderer, int width, int height);
    bool visible() const;

private:
    SDL_Texture* texture_ = nullptr;
    int text_w_ = 0, text_h_ = 0;
    Uint64 shown_at_ = 0;
    // 0 to 255: how much of the note shows now.
    int opacity() const;
};

}  // namespace host
