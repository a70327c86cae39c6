// Host keys to what a PC keyboard puts into the BIOS buffer: scan code and character.
#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>

namespace host {

// scan << 8 | character, as INT 16h function 00h returns it for this key with these
// modifiers on a US keyboard; none for keys the PC has no code for (modifiers alone).
std::optional<uint16_t> keymap_translate(SDL_Scancode key, uint16_t modifiers);

}  // namespace host
