/*
 * Checks the translation of key presses to PC key codes at two levels: the table itself, addressed
 * by USB usage and the host's own modifier bits, and the SDL entry, which takes SDL's scancodes
 * and modifier bits and must arrive at the same codes. A key that gives no code yields an empty
 * result, so the tests check for one before reading the value.
 */
#include "host/core/keymap.h"

#include <gtest/gtest.h>

#include "host/core/usb_usage.h"
#include "host/sdl/sdl_keys.h"

namespace {

struct KeyCase {
    uint16_t key;  // USB usage
    uint16_t modifiers;
    uint16_t code;  // scan << 8 | character
};

TEST(KeymapTranslate, GivesThePcScanCodeAndCharacter) {
    // Caps Lock and Shift cancel out on letters, so A with both is 0x61 again. Ctrl keeps the low
    // five bits of a letter: 0x61 & 0x1F = 0x01. Alt leaves the character 0, and on the digit row
    // it changes the scan code too. Function keys have a separate range for each modifier: Alt+F10
    // is 0x68 + 9 = 0x71. On the keypad Num Lock gives the digit and Shift undoes it.
    const KeyCase cases[] = {
        {host::usb::kA, 0, 0x1E61},
        {host::usb::kA, host::kKeyShift, 0x1E41},
        {host::usb::kA, host::kKeyCapsLock, 0x1E41},
        {host::usb::kA, host::kKeyCapsLock | host::kKeyShift, 0x1E61},
        {host::usb::kA, host::kKeyCtrl, 0x1E01},
        {host::usb::kA, host::kKeyAlt, 0x1E00},
        {host::usb::kZ, 0, 0x2C7A},
        {host::usb::k1, 0, 0x0231},
        {host::usb::k1, host::kKeyShift, 0x0221},
        {host::usb::k1, host::kKeyAlt, 0x7800},
        {host::usb::k0, 0, 0x0B30},
        {host::usb::kEquals, host::kKeyAlt, 0x8300},
        {host::usb::kSpace, 0, 0x3920},
        {host::usb::kReturn, 0, 0x1C0D},
        {host::usb::kEscape, 0, 0x011B},
        {host::usb::kBackspace, 0, 0x0E08},
        {host::usb::kTab, 0, 0x0F09},
        {host::usb::kTab, host::kKeyShift, 0x0F00},
        {host::usb::kSlash, host::kKeyShift, 0x353F},
        {host::usb::kApostrophe, host::kKeyShift, 0x2822},
        {host::usb::kF1, 0, 0x3B00},
        {host::usb::kF10, 0, 0x4400},
        {host::usb::kF1, host::kKeyShift, 0x5400},
        {host::usb::kF2, host::kKeyCtrl, 0x5F00},
        {host::usb::kF10, host::kKeyAlt, 0x7100},
        {host::usb::kUp, 0, 0x4800},
        {host::usb::kDelete, 0, 0x5300},
        {host::usb::kPagedown, 0, 0x5100},
        {host::usb::kKp8, 0, 0x4800},
        {host::usb::kKp8, host::kKeyNumLock, 0x4838},
        {host::usb::kKp8, host::kKeyNumLock | host::kKeyShift, 0x4800},
        {host::usb::kKpEnter, 0, 0x1C0D},
        {host::usb::kKpPlus, 0, 0x4E2B},
        {host::usb::kReturn, host::kKeyCtrl, 0x1C0A},
    };
    for (const KeyCase& c : cases) {
        auto code = host::keymap_translate(c.key, c.modifiers);
        // The cast to name the key works because SDL numbers its scancodes by USB usage.
        ASSERT_TRUE(code) << SDL_GetScancodeName(static_cast<SDL_Scancode>(c.key));
        EXPECT_EQ(*code, c.code) << SDL_GetScancodeName(static_cast<SDL_Scancode>(c.key)) << " mod " << c.modifiers
                                 << " got " << std::hex << *code;
    }
}

TEST(KeymapTranslate, ModifiersAloneGiveNothing) {
    // Pressed alone, these keys must leave no code behind, or a program waiting for any key would
    // go on at a mere Shift.
    for (SDL_Scancode key :
         {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_LGUI})
        EXPECT_FALSE(host::sdl_key_translate(key, KMOD_NONE)) << SDL_GetScancodeName(key);
}

// SDL's modifier bits, either side and the locks, reach the table as its own.
TEST(KeymapTranslate, SdlKeysAndModifiersReachTheTable) {
    const struct {
        SDL_Scancode key;
        // Raw KMOD bits, with left and right apart; the right-hand Shift, Ctrl and Alt must give
        // what the table gives for its single bit of each.
        uint16_t sdl_mod;
        uint16_t code;
    } cases[] = {
        {SDL_SCANCODE_A, KMOD_RSHIFT, 0x1E41}, {SDL_SCANCODE_A, KMOD_RCTRL, 0x1E01},
        {SDL_SCANCODE_A, KMOD_RALT, 0x1E00},   {SDL_SCANCODE_A, KMOD_CAPS, 0x1E41},
        {SDL_SCANCODE_KP_8, KMOD_NUM, 0x4838}, {SDL_SCANCODE_SPACE, KMOD_NONE, 0x3920},
        {SDL_SCANCODE_F10, KMOD_LALT, 0x7100}, {SDL_SCANCODE_KP_8, KMOD_NUM | KMOD_LSHIFT, 0x4800},
    };
    for (const auto& c : cases) {
        auto code = host::sdl_key_translate(c.key, c.sdl_mod);
        ASSERT_TRUE(code) << SDL_GetScancodeName(c.key);
        EXPECT_EQ(*code, c.code) << SDL_GetScancodeName(c.key) << " mod " << c.sdl_mod;
    }
}

}  // namespace
