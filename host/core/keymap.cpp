#include "host/core/keymap.h"

#include <array>

namespace host {
namespace {

struct KeyCode {
    SDL_Scancode key;
    uint8_t scan;
    uint8_t normal;   // character without modifiers
    uint8_t shifted;  // character with Shift
};

// The main block of a US PC keyboard. Letters carry their lower and upper case.
constexpr KeyCode kMainKeys[] = {
    {SDL_SCANCODE_ESCAPE, 0x01, 0x1B, 0x1B},
    {SDL_SCANCODE_1, 0x02, '1', '!'},
    {SDL_SCANCODE_2, 0x03, '2', '@'},
    {SDL_SCANCODE_3, 0x04, '3', '#'},
    {SDL_SCANCODE_4, 0x05, '4', '$'},
    {SDL_SCANCODE_5, 0x06, '5', '%'},
    {SDL_SCANCODE_6, 0x07, '6', '^'},
    {SDL_SCANCODE_7, 0x08, '7', '&'},
    {SDL_SCANCODE_8, 0x09, '8', '*'},
    {SDL_SCANCODE_9, 0x0A, '9', '('},
    {SDL_SCANCODE_0, 0x0B, '0', ')'},
    {SDL_SCANCODE_MINUS, 0x0C, '-', '_'},
    {SDL_SCANCODE_EQUALS, 0x0D, '=', '+'},
    {SDL_SCANCODE_BACKSPACE, 0x0E, 0x08, 0x08},
    {SDL_SCANCODE_TAB, 0x0F, 0x09, 0x00},
    {SDL_SCANCODE_Q, 0x10, 'q', 'Q'},
    {SDL_SCANCODE_W, 0x11, 'w', 'W'},
    {SDL_SCANCODE_E, 0x12, 'e', 'E'},
    {SDL_SCANCODE_R, 0x13, 'r', 'R'},
    {SDL_SCANCODE_T, 0x14, 't', 'T'},
    {SDL_SCANCODE_Y, 0x15, 'y', 'Y'},
    {SDL_SCANCODE_U, 0x16, 'u', 'U'},
    {SDL_SCANCODE_I, 0x17, 'i', 'I'},
    {SDL_SCANCODE_O, 0x18, 'o', 'O'},
    {SDL_SCANCODE_P, 0x19, 'p', 'P'},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A, '[', '{'},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B, ']', '}'},
    {SDL_SCANCODE_RETURN, 0x1C, 0x0D, 0x0D},
    {SDL_SCANCODE_A, 0x1E, 'a', 'A'},
    {SDL_SCANCODE_S, 0x1F, 's', 'S'},
    {SDL_SCANCODE_D, 0x20, 'd', 'D'},
    {SDL_SCANCODE_F, 0x21, 'f', 'F'},
    {SDL_SCANCODE_G, 0x22, 'g', 'G'},
    {SDL_SCANCODE_H, 0x23, 'h', 'H'},
    {SDL_SCANCODE_J, 0x24, 'j', 'J'},
    {SDL_SCANCODE_K, 0x25, 'k', 'K'},
    {SDL_SCANCODE_L, 0x26, 'l', 'L'},
    {SDL_SCANCODE_SEMICOLON, 0x27, ';', ':'},
    {SDL_SCANCODE_APOSTROPHE, 0x28, '\'', '"'},
    {SDL_SCANCODE_GRAVE, 0x29, '`', '~'},
    {SDL_SCANCODE_BACKSLASH, 0x2B, '\\', '|'},
    {SDL_SCANCODE_Z, 0x2C, 'z', 'Z'},
    {SDL_SCANCODE_X, 0x2D, 'x', 'X'},
    {SDL_SCANCODE_C, 0x2E, 'c', 'C'},
    {SDL_SCANCODE_V, 0x2F, 'v', 'V'},
    {SDL_SCANCODE_B, 0x30, 'b', 'B'},
    {SDL_SCANCODE_N, 0x31, 'n', 'N'},
    {SDL_SCANCODE_M, 0x32, 'm', 'M'},
    {SDL_SCANCODE_COMMA, 0x33, ',', '<'},
    {SDL_SCANCODE_PERIOD, 0x34, '.', '>'},
    {SDL_SCANCODE_SLASH, 0x35, '/', '?'},
    {SDL_SCANCODE_SPACE, 0x39, ' ', ' '},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37, '*', '*'},
    {SDL_SCANCODE_KP_MINUS, 0x4A, '-', '-'},
    {SDL_SCANCODE_KP_PLUS, 0x4E, '+', '+'},
    {SDL_SCANCODE_KP_ENTER, 0x1C, 0x0D, 0x0D},
    {SDL_SCANCODE_KP_DIVIDE, 0x35, '/', '/'},
};

// Keys without a character; the BIOS reports them with character 00h.
struct ExtendedKey {
    SDL_Scancode key;
    uint8_t scan;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {SDL_SCANCODE_HOME, 0x47},   {SDL_SCANCODE_UP, 0x48},       {SDL_SCANCODE_PAGEUP, 0x49},
    {SDL_SCANCODE_LEFT, 0x4B},   {SDL_SCANCODE_RIGHT, 0x4D},    {SDL_SCANCODE_END, 0x4F},
    {SDL_SCANCODE_DOWN, 0x50},   {SDL_SCANCODE_PAGEDOWN, 0x51}, {SDL_SCANCODE_INSERT, 0x52},
    {SDL_SCANCODE_DELETE, 0x53},
};

// The keypad: with Num Lock its digits and point, without it the cursor keys.
struct KeypadKey {
    SDL_Scancode key;
    uint8_t scan;
    uint8_t digit;
};
constexpr KeypadKey kKeypadKeys[] = {
    {SDL_SCANCODE_KP_7, 0x47, '7'}, {SDL_SCANCODE_KP_8, 0x48, '8'},      {SDL_SCANCODE_KP_9, 0x49, '9'},
    {SDL_SCANCODE_KP_4, 0x4B, '4'}, {SDL_SCANCODE_KP_5, 0x4C, '5'},      {SDL_SCANCODE_KP_6, 0x4D, '6'},
    {SDL_SCANCODE_KP_1, 0x4F, '1'}, {SDL_SCANCODE_KP_2, 0x50, '2'},      {SDL_SCANCODE_KP_3, 0x51, '3'},
    {SDL_SCANCODE_KP_0, 0x52, '0'}, {SDL_SCANCODE_KP_PERIOD, 0x53, '.'},
};

constexpr uint16_t code(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// F1-F10 report 3Bh-44h; with Shift 54h-5Dh, Ctrl 5Eh-67h, Alt 68h-71h.
std::optional<uint16_t> function_key(int n, uint16_t mod) {
    uint8_t base = (mod & KMOD_ALT) ? 0x68 : (mod & KMOD_CTRL) ? 0x5E : (mod & KMOD_SHIFT) ? 0x54 : 0x3B;
    return code(static_cast<uint8_t>(base + n), 0);
}

std::optional<uint16_t> main_key(const KeyCode& k, uint16_t mod) {
    bool letter = k.normal >= 'a' && k.normal <= 'z';
    if (mod & KMOD_ALT) {
        // Alt with a top-row digit, minus or equals gives 78h-83h; with others the scan alone.
        if (k.scan >= 0x02 && k.scan <= 0x0D) return code(static_cast<uint8_t>(k.scan + 0x76), 0);
        return code(k.scan, 0);
    }
    if (mod & KMOD_CTRL) {
        if (letter) return code(k.scan, static_cast<uint8_t>(k.normal - 'a' + 1));
        if (k.key == SDL_SCANCODE_RETURN || k.key == SDL_SCANCODE_KP_ENTER) return code(k.scan, 0x0A);
        if (k.key == SDL_SCANCODE_BACKSPACE) return code(k.scan, 0x7F);
        if (k.key == SDL_SCANCODE_LEFTBRACKET) return code(k.scan, 0x1B);
        if (k.key == SDL_SCANCODE_RIGHTBRACKET) return code(k.scan, 0x1D);
        if (k.key == SDL_SCANCODE_BACKSLASH) return code(k.scan, 0x1C);
        if (k.key == SDL_SCANCODE_MINUS) return code(k.scan, 0x1F);
        if (k.key == SDL_SCANCODE_ESCAPE || k.key == SDL_SCANCODE_SPACE) return code(k.scan, k.normal);
        return std::nullopt;
    }
    bool shift = (mod & KMOD_SHIFT) != 0;
    if (letter && (mod & KMOD_CAPS)) shift = !shift;
    return code(k.scan, shift ? k.shifted : k.normal);
}

}  // namespace

std::optional<uint16_t> keymap_translate(SDL_Scancode key, uint16_t mod) {
    if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) return function_key(key - SDL_SCANCODE_F1, mod);
    for (const KeyCode& k : kMainKeys)
        if (k.key == key) return main_key(k, mod);
    for (const ExtendedKey& k : kExtendedKeys)
        if (k.key == key) return code(k.scan, 0);
    for (const KeypadKey& k : kKeypadKeys) {
        if (k.key != key) continue;
        bool digits = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
        return digits ? code(k.scan, k.digit) : code(k.scan, 0);
    }
    return std::nullopt;
}

}  // namespace host
