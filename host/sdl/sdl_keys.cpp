/*
 * Folds SDL's modifier bits into the key table's own, then looks the key up under that combined
 * mask.
 */
#include "host/sdl/sdl_keys.h"

#include "host/core/keymap.h"

namespace host {
namespace {

constexpr struct {
    uint16_t sdl;
    uint16_t table;
} kModifiers[] = {
    {KMOD_SHIFT, kKeyShift}, {KMOD_CTRL, kKeyCtrl},     {KMOD_ALT, kKeyAlt},
    {KMOD_NUM, kKeyNumLock}, {KMOD_CAPS, kKeyCapsLock},
};

}  // namespace

uint16_t sdl_key_modifiers(uint16_t sdl_mod) {
    uint16_t mods = 0;
    // KMOD_SHIFT holds the left and right bits, so either side, or both, gives one kKeyShift.
    for (const auto& m : kModifiers)
        if (sdl_mod & m.sdl) mods = static_cast<uint16_t>(mods | m.table);
    return mods;
}

std::optional<uint16_t> sdl_key_translate(SDL_Scancode key, uint16_t sdl_mod) {
    return keymap_translate(static_cast<uint16_t>(key), sdl_key_modifiers(sdl_mod));
}

}  // namespace host
