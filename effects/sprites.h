// Seven balls orbiting the lens, in front of it or behind it.
#pragma once

#include <cstdint>

struct SpriteRecord {
    uint8_t orbit_angle;
    uint8_t bob_angle;
    int16_t offset_x;
    int16_t offset_y;
    int16_t saved_x;
    int16_t saved_y;
};

extern SpriteRecord SpriteTable[7];
extern uint8_t SpriteSaveArea[7][20 * 16];

void sprites_move();
void sprites_save_under();
void sprites_restore_under();
void sprites_draw_back();
void sprites_draw_front();
void draw_sprite_into_backdrop(uint8_t i);
void draw_sprite_into_window(uint8_t i);
