// The lens's path and its start-up: a cosine across, a slowly drifting sine down.
#include "effects/lens.h"

#include "assets/assets.h"
#include "effects/sine.h"
#include "effects/sprites.h"
#include "vga/random.h"

int16_t lens_x = 0;
int16_t lens_y = 0;
uint8_t lens_phase = 0;
uint16_t lens_drift = 0;
uint16_t LensOffsetTable[128 * 70];

namespace {

// The sprites start spread around the orbit, each with its own bob.
void lens_place_sprites() {
    for (uint8_t i = 0; i < 7; ++i) {
        SpriteTable[i].orbit_angle = static_cast<uint8_t>(36 * i);
        SpriteTable[i].bob_angle = static_cast<uint8_t>(108 * i);
    }
}

// The lens shows its pixels in entries 128 to 255, a copy of the picture's own colours
// that the morph later tints.
void lens_copy_palette_half() {
    uint8_t* palette = Picture + PicturePaletteOffset;
    for (uint16_t b = 0; b < 384; ++b) palette[384 + b] = palette[b];
}

// Column and row bytes are read as unsigned: a stored row of 220 lies 220 rows on.
void lens_build_offsets() {
    for (uint16_t k = 0; k < 128 * 70; ++k)
        LensOffsetTable[k] = static_cast<uint16_t>(LensColumnTable[k] + 320u * LensRowTable[k]);
}

// A pair is plain when both its pixels sample themselves and get no add.
bool lens_pair_plain(uint16_t row, uint16_t pair) {
    const uint16_t k = static_cast<uint16_t>(row * 128 + 2 * pair);
    const uint16_t self = static_cast<uint16_t>(row * 320 + 2 * pair);
    return LensAddTable[row * 64 + pair] == 0 && LensOffsetTable[k] == self && LensOffsetTable[k + 1] == self + 1;
}

// Each row's span runs from its first to its last pair that is not plain; a row of
// plain pairs only gets an empty span.
void lens_build_spans() {
    lens_offset_top = 0;
    for (const uint16_t offset : LensOffsetTable)
        if (offset > lens_offset_top) lens_offset_top = offset;
    for (uint16_t row = 0; row < 70; ++row) {
        uint8_t first = 64;
        uint8_t end = 64;
        for (uint8_t pair = 0; pair < 64; ++pair) {
            if (lens_pair_plain(row, pair)) continue;
            if (first == 64) first = pair;
            end = static_cast<uint8_t>(pair + 1);
        }
        LensSpans[row] = {first, end};
    }
}

}  // namespace

void lens_init() {
    lens_place_sprites();
    lens_phase = static_cast<uint8_t>(random_below(256));
    lens_drift = random_below(2048);
    lens_copy_palette_half();
    lens_tables_init();
    lens_build_offsets();
    lens_build_spans();
}

// Arithmetic shifts (rounding toward minus infinity) keep the path's range exact:
// columns 1 to 191, rows 7 to 85.
void lens_move() {
    const int16_t a = static_cast<int16_t>(SineTable[static_cast<uint8_t>(lens_phase + 64)] >> 1);
    lens_x = static_cast<int16_t>(a + (a >> 1) + 97);
    const int16_t b = static_cast<int16_t>(SineTable[static_cast<uint8_t>((lens_drift >> 3) + lens_phase)] >> 2);
    lens_y = static_cast<int16_t>(b + (b >> 2) + 47);
    lens_drift = lens_drift < 2047 ? static_cast<uint16_t>(lens_drift + 1) : 0;
    lens_phase = static_cast<uint8_t>(lens_phase + 1);
}
