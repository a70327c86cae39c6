// The 20 x 16 Backdrop blocks under the balls, saved before a ball behind the lens is
// drawn and put back on the next frame, so the picture is whole between frames.
#include "assets/assets.h"
#include "effects/block.h"
#include "effects/lens.h"
#include "effects/sprites.h"

uint8_t SpriteSaveArea[7][20 * 16];

void sprites_save_under() {
    for (uint8_t i = 0; i < 7; ++i) {
        SpriteRecord& s = SpriteTable[i];
        s.saved_x = static_cast<int16_t>(lens_x + s.offset_x + 64);
        s.saved_y = static_cast<int16_t>(lens_y + s.offset_y - 4);
        const uint8_t* from = Picture + s.saved_y * 320 + s.saved_x;
        uint8_t* to = SpriteSaveArea[i];
        for (uint8_t row = 0; row < 16; ++row, from += 320, to += 20) block_copy_words<5>(to, from);
    }
}

void sprites_restore_under() {
    for (uint8_t i = 0; i < 7; ++i) {
        const SpriteRecord& s = SpriteTable[i];
        const uint8_t* from = SpriteSaveArea[i];
        uint8_t* to = Picture + s.saved_y * 320 + s.saved_x;
        for (uint8_t row = 0; row < 16; ++row, from += 20, to += 320) block_copy_words<5>(to, from);
    }
}
