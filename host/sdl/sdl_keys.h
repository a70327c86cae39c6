// SDL's keys to the host key table: SDL's scan codes are USB usages already, its
// modifier bits become the table's.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>

namespace host {

uint16_t sdl_key_modifiers(uint16_t sdl_mod);
std::optional<uint16_t> sdl_key_translate(SDL_Scancode key, uint16_t sdl_mod);

}  // namespace host
