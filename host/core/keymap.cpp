/*
 * Turns one key press into a 16-bit word of scan code and character, from three constant tables
 * and a computed range for F1-F10. keymap_translate() finds the group the key belongs to:
 * main-block keys go on to main_key(), where Alt outranks Ctrl and Ctrl outranks Shift and Caps
 * Lock, while keypad keys choose between a digit and a cursor code. No state is kept between
 * calls, so the caller passes the modifiers each time. A key in none of the groups gives no value,
 * and neither do some Ctrl combinations.
 */
#include "host/core/keymap.h"

#include <array>

#include "host/core/usb_usage.h"

namespace host {
namespace {

// One key of the main table. Two keys may share a scan code, as Return and the keypad's Enter
// share 1Ch, so lookups go by key and not by scan.
struct KeyCode {
    uint16_t key;  // USB usage
    uint8_t scan;
    uint8_t normal;   // character without modifiers
    uint8_t shifted;  // character with Shift
};

// The main block of a US PC keyboard. Letters carry their lower and upper case.
constexpr KeyCode kMainKeys[] = {
    {usb::kEscape, 0x01, 0x1B, 0x1B}, {usb::k1, 0x02, '1', '!'},           {usb::k2, 0x03, '2', '@'},
    {usb::k3, 0x04, '3', '#'},        {usb::k4, 0x05, '4', '$'},           {usb::k5, 0x06, '5', '%'},
    {usb::k6, 0x07, '6', '^'},        {usb::k7, 0x08, '7', '&'},           {usb::k8, 0x09, '8', '*'},
    {usb::k9, 0x0A, '9', '('},        {usb::k0, 0x0B, '0', ')'},           {usb::kMinus, 0x0C, '-', '_'},
    {usb::kEquals, 0x0D, '=', '+'},   {usb::kBackspace, 0x0E, 0x08, 0x08}, {usb::kTab, 0x0F, 0x09, 0x00},
    {usb::kQ, 0x10, 'q', 'Q'},        {usb::kW, 0x11, 'w', 'W'},           {usb::kE, 0x12, 'e', 'E'},
    {usb::kR, 0x13, 'r', 'R'},        {usb::kT, 0x14, 't', 'T'},           {usb::kY, 0x15, 'y', 'Y'},
    {usb::kU, 0x16, 'u', 'U'},        {usb::kI, 0x17, 'i', 'I'},           {usb::kO, 0x18, 'o', 'O'},
    {usb::kP, 0x19, 'p', 'P'},        {usb::kLeftbracket, 0x1A, '[', '{'}, {usb::kRightbracket, 0x1B, ']', '}'},
    {usb::kReturn, 0x1C, 0x0D, 0x0D}, {usb::kA, 0x1E, 'a', 'A'},           {usb::kS, 0x1F, 's', 'S'},
    {usb::kD, 0x20, 'd', 'D'},        {usb::kF, 0x21, 'f', 'F'},           {usb::kG, 0x22, 'g', 'G'},
    {usb::kH, 0x23, 'h', 'H'},        {usb::kJ, 0x24, 'j', 'J'},           {usb::kK, 0x25, 'k', 'K'},
    {usb::kL, 0x26, 'l', 'L'},        {usb::kSemicolon, 0x27, ';', ':'},   {usb::kApostrophe, 0x28, '\'', '"'},
    {usb::kGrave, 0x29, '`', '~'},    {usb::kBackslash, 0x2B, '\\', '|'},  {usb::kZ, 0x2C, 'z', 'Z'},
    {usb::kX, 0x2D, 'x', 'X'},        {usb::kC, 0x2E, 'c', 'C'},           {usb::kV, 0x2F, 'v', 'V'},
    {usb::kB, 0x30, 'b', 'B'},        {usb::kN, 0x31, 'n', 'N'},           {usb::kM, 0x32, 'm', 'M'},
    {usb::kComma, 0x33, ',', '<'},    {usb::kPeriod, 0x34, '.', '>'},      {usb::kSlash, 0x35, '/', '?'},
    {usb::kSpace, 0x39, ' ', ' '},    {usb::kKpMultiply, 0x37, '*', '*'},  {usb::kKpMinus, 0x4A, '-', '-'},
    {usb::kKpPlus, 0x4E, '+', '+'},   {usb::kKpEnter, 0x1C, 0x0D, 0x0D},   {usb::kKpDivide, 0x35, '/', '/'},
};

// Keys without a character; the BIOS reports them with character 00h.
struct ExtendedKey {
    uint16_t key;  // USB usage
    uint8_t scan;
};
constexpr ExtendedKey kExtendedKeys[] = {
    {usb::kHome, 0x47}, {usb::kUp, 0x48},   {usb::kPageup, 0x49},   {usb::kLeft, 0x4B},   {usb::kRight, 0x4D},
    {usb::kEnd, 0x4F},  {usb::kDown, 0x50}, {usb::kPagedown, 0x51}, {usb::kInsert, 0x52}, {usb::kDelete, 0x53},
};

// The keypad: with Num Lock its digits and point, without it the cursor keys.
struct KeypadKey {
    uint16_t key;  // USB usage
    uint8_t scan;
    uint8_t digit;
};
constexpr KeypadKey kKeypadKeys[] = {
    {usb::kKp7, 0x47, '7'}, {usb::kKp8, 0x48, '8'}, {usb::kKp9, 0x49, '9'},      {usb::kKp4, 0x4B, '4'},
    {usb::kKp5, 0x4C, '5'}, {usb::kKp6, 0x4D, '6'}, {usb::kKp1, 0x4F, '1'},      {usb::kKp2, 0x50, '2'},
    {usb::kKp3, 0x51, '3'}, {usb::kKp0, 0x52, '0'}, {usb::kKpPeriod, 0x53, '.'},
};

// Scan 1Eh with 'a' (61h) gives 1E61h; a character of 0 leaves just the scan in the high byte.
constexpr uint16_t code(uint8_t scan, uint8_t ch) { return static_cast<uint16_t>(scan << 8 | ch); }

// F1-F10 report 3Bh-44h; with Shift 54h-5Dh, Ctrl 5Eh-67h, Alt 68h-71h.
std::optional<uint16_t> function_key(int n, uint16_t mod) {
    // n counts from 0 for F1 and must stay within 0 to 9, or one modifier's range runs into
    // another's. Shift+F3 is 54h + 2, giving 5600h.
    uint8_t base = (mod & kKeyAlt) ? 0x68 : (mod & kKeyCtrl) ? 0x5E : (mod & kKeyShift) ? 0x54 : 0x3B;
    return code(static_cast<uint8_t>(base + n), 0);
}

std::optional<uint16_t> main_key(const KeyCode& k, uint16_t mod) {
    // Judged by the unshifted character, so Caps Lock and the Ctrl arithmetic below apply to a to
    // z alone.
    bool letter = k.normal >= 'a' && k.normal <= 'z';
    if (mod & kKeyAlt) {
        // Alt with a top-row digit, minus or equals gives 78h-83h; with others the scan alone.
        if (k.scan >= 0x02 && k.scan <= 0x0D) return code(static_cast<uint8_t>(k.scan + 0x76), 0);
        return code(k.scan, 0);
    }
    if (mod & kKeyCtrl) {
        // For Ctrl+C, 'c' - 'a' + 1 is 3, giving 2E03h.
        if (letter) return code(k.scan, static_cast<uint8_t>(k.normal - 'a' + 1));
        if (k.key == usb::kReturn || k.key == usb::kKpEnter) return code(k.scan, 0x0A);
        if (k.key == usb::kBackspace) return code(k.scan, 0x7F);
        if (k.key == usb::kLeftbracket) return code(k.scan, 0x1B);
        if (k.key == usb::kRightbracket) return code(k.scan, 0x1D);
        if (k.key == usb::kBackslash) return code(k.scan, 0x1C);
        if (k.key == usb::kMinus) return code(k.scan, 0x1F);
        if (k.key == usb::kEscape || k.key == usb::kSpace) return code(k.scan, k.normal);
        // Ctrl with the remaining main keys, such as Tab or the digits, yields no code.
        return std::nullopt;
    }
    bool shift = (mod & kKeyShift) != 0;
    // Caps Lock inverts Shift for letters, so both together give lower case again, while digits
    // and punctuation follow Shift alone.
    if (letter && (mod & kKeyCapsLock)) shift = !shift;
    return code(k.scan, shift ? k.shifted : k.normal);
}

}  // namespace

std::optional<uint16_t> keymap_translate(uint16_t key, uint16_t mod) {
    // Relies on the usages of F1 to F10 being consecutive; the difference is then 0 to 9.
    if (key >= usb::kF1 && key <= usb::kF10) return function_key(key - usb::kF1, mod);
    for (const KeyCode& k : kMainKeys)
        if (k.key == key) return main_key(k, mod);
    for (const ExtendedKey& k : kExtendedKeys)
        if (k.key == key) return code(k.scan, 0);
    for (const KeypadKey& k : kKeypadKeys) {
        if (k.key != key) continue;
        // Num Lock and Shift cancel each other: keypad 7 with Num Lock alone gives 4737h, and with
        // Shift added 4700h, the code of Home.
        bool digits = ((mod & kKeyNumLock) != 0) != ((mod & kKeyShift) != 0);
        return digits ? code(k.scan, k.digit) : code(k.scan, 0);
    }
    return std::nullopt;
}

}  // namespace host
