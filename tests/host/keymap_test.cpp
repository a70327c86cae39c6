#include "host/core/keymap.h"

#include <gtest/gtest.h>

namespace {

struct KeyCase {
    SDL_Scancode key;
    uint16_t modifiers;
    uint16_t code;  // scan << 8 | character
};

TEST(KeymapTranslate, GivesThePcScanCodeAndCharacter) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_A, KMOD_NONE, 0x1E61},
        {SDL_SCANCODE_A, KMOD_LSHIFT, 0x1E41},
        {SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
        {SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 0x1E61},
        {SDL_SCANCODE_A, KMOD_LCTRL, 0x1E01},
        {SDL_SCANCODE_A, KMOD_LALT, 0x1E00},
        {SDL_SCANCODE_Z, KMOD_NONE, 0x2C7A},
        {SDL_SCANCODE_1, KMOD_NONE, 0x0231},
        {SDL_SCANCODE_1, KMOD_SHIFT, 0x0221},
        {SDL_SCANCODE_1, KMOD_LALT, 0x7800},
        {SDL_SCANCODE_0, KMOD_NONE, 0x0B30},
        {SDL_SCANCODE_EQUALS, KMOD_LALT, 0x8300},
        {SDL_SCANCODE_SPACE, KMOD_NONE, 0x3920},
        {SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C0D},
        {SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x011B},
        {SDL_SCANCODE_BACKSPACE, KMOD_NONE, 0x0E08},
        {SDL_SCANCODE_TAB, KMOD_NONE, 0x0F09},
        {SDL_SCANCODE_TAB, KMOD_SHIFT, 0x0F00},
        {SDL_SCANCODE_SLASH, KMOD_SHIFT, 0x353F},
        {SDL_SCANCODE_APOSTROPHE, KMOD_SHIFT, 0x2822},
        {SDL_SCANCODE_F1, KMOD_NONE, 0x3B00},
        {SDL_SCANCODE_F10, KMOD_NONE, 0x4400},
        {SDL_SCANCODE_F1, KMOD_SHIFT, 0x5400},
        {SDL_SCANCODE_F2, KMOD_CTRL, 0x5F00},
        {SDL_SCANCODE_F10, KMOD_ALT, 0x7100},
        {SDL_SCANCODE_UP, KMOD_NONE, 0x4800},
        {SDL_SCANCODE_DELETE, KMOD_NONE, 0x5300},
        {SDL_SCANCODE_PAGEDOWN, KMOD_NONE, 0x5100},
        {SDL_SCANCODE_KP_8, KMOD_NONE, 0x4800},
        {SDL_SCANCODE_KP_8, KMOD_NUM, 0x4838},
        {SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_SHIFT, 0x4800},
        {SDL_SCANCODE_KP_ENTER, KMOD_NONE, 0x1C0D},
        {SDL_SCANCODE_KP_PLUS, KMOD_NONE, 0x4E2B},
        {SDL_SCANCODE_RETURN, KMOD_CTRL, 0x1C0A},
    };
    for (const KeyCase& c : cases) {
        auto code = host::keymap_translate(c.key, c.modifiers);
        ASSERT_TRUE(code) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(*code, c.code) << SDL_GetScancodeName(c.key) << " mod " << c.modifiers << " got " << std::hex
                                 << *code;
    }
}

TEST(KeymapTranslate, ModifiersAloneGiveNothing) {
    for (SDL_Scancode key :
         {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_LGUI})
        EXPECT_FALSE(host::keymap_translate(key, KMOD_NONE)) << SDL_GetScancodeName(key);
}

}  // namespace
