// Host keys to what a PC keyboard puts into the BIOS buffer: scan code and character.
// Keys are USB HID usages (usb_usage.h), so the table needs no windowing library: the
// window maps SDL's keys to it (host/sdl/sdl_keys.h), the page the browser's.
#pragma once

#include <cstdint>
#include <optional>

namespace host {

// Modifier bits, either side; Num Lock and Caps Lock when they are on.
enum KeyModifier : uint16_t {
    kKeyShift = 1,
    kKeyCtrl = 2,
    kKeyAlt = 4,
    kKeyNumLock = 8,
    kKeyCapsLock = 16,
};

// scan << 8 | character, as INT 16h function 00h returns it for this key with these
// modifiers on a US keyboard; none for keys the PC has no code for (modifiers alone).
std::optional<uint16_t> keymap_translate(uint16_t usb_usage, uint16_t modifiers);

}  // namespace host
