// Drawing the balls: behind the lens into the Backdrop (the lens then refracts them),
// in front of it into the LensWindow. No clipping: every place lies inside the window.
#include "assets/assets.h"
#include "effects/lens.h"
#include "effects/sprites.h"

namespace {

// Orbit angles 0 to 127 are the near half of the orbit.
bool sprite_in_front(const SpriteRecord& s) { return s.orbit_angle < 128; }

// Rows of `width` pixels, 0 transparent.
void draw_rows(const uint8_t* image, uint8_t* target, uint16_t pitch, uint8_t width) {
    for (uint8_t row = 3; row < width; ++row, target += pitch)
        for (uint8_t column = 0; column < width; ++column, ++image)
            if (*image != 0) target[column] = *image;
}

// The same for the two sizes the sheet holds, each row unrolled.
template <uint8_t Width>
void draw_rows(const uint8_t* image, uint8_t* target, uint16_t pitch) {
    for (uint8_t row = 3; row < Width; ++row, target += pitch, image += Width)
#pragma GCC unroll 19
        for (uint8_t column = 0; column < Width; ++column)
            if (image[column] != 0) target[column] = image[column];
}

// The image for sprite i at its orbit angle: width w, w - 3 rows.
void draw_sprite(uint8_t i, uint8_t* target, uint16_t pitch) {
    const uint8_t angle = SpriteTable[i].orbit_angle;
    const uint8_t width = SpriteSizeTable[angle];
    const uint8_t height = static_cast<uint8_t>(width - 3);
    const uint8_t* image = SpriteSheet + SpriteImageTable[angle] + height * width * i;
    if (width == 17)
        draw_rows<17>(image, target, pitch);
    else if (width == 19)
        draw_rows<19>(image, target, pitch);
    else
        draw_rows(image, target, pitch, width);
}

}  // namespace

void draw_sprite_into_backdrop(uint8_t i) {
    const SpriteRecord& s = SpriteTable[i];
    draw_sprite(i, Picture + (lens_y + s.offset_y - 4) * 320 + lens_x + s.offset_x + 64, 320);
}

void draw_sprite_into_window(uint8_t i) {
    const SpriteRecord& s = SpriteTable[i];
    draw_sprite(i, LensWindow + (s.offset_y - 3) * 128 + s.offset_x + 64, 128);
}

// Restore all, then save all, then draw: every saved block holds the bare picture even
// where blocks overlap.
void sprites_draw_back() {
    sprites_restore_under();
    sprites_save_under();
    for (uint8_t i = 0; i < 7; ++i)
        if (!sprite_in_front(SpriteTable[i])) draw_sprite_into_backdrop(i);
}

void sprites_draw_front() {
    for (uint8_t i = 0; i < 7; ++i)
        if (sprite_in_front(SpriteTable[i])) draw_sprite_into_window(i);
}
