// Keys as USB HID usages (the keyboard/keypad page), the numbering the host key table
// speaks: SDL numbers its scan codes so, and the page maps the browser's key codes to it.
#pragma once

#include <cstdint>

namespace host::usb {

// The values are fixed by the USB standard and must not be renumbered. The letters run without a
// gap in alphabetical order, so a letter's usage is 4 plus its distance from A: Z is 4 + 25 = 29.
constexpr uint16_t kA = 4;
constexpr uint16_t kB = 5;
constexpr uint16_t kC = 6;
constexpr uint16_t kD = 7;
constexpr uint16_t kE = 8;
constexpr uint16_t kF = 9;
constexpr uint16_t kG = 10;
constexpr uint16_t kH = 11;
constexpr uint16_t kI = 12;
constexpr uint16_t kJ = 13;
constexpr uint16_t kK = 14;
constexpr uint16_t kL = 15;
constexpr uint16_t kM = 16;
constexpr uint16_t kN = 17;
constexpr uint16_t kO = 18;
constexpr uint16_t kP = 19;
constexpr uint16_t kQ = 20;
constexpr uint16_t kR = 21;
constexpr uint16_t kS = 22;
constexpr uint16_t kT = 23;
constexpr uint16_t kU = 24;
constexpr uint16_t kV = 25;
constexpr uint16_t kW = 26;
constexpr uint16_t kX = 27;
constexpr uint16_t kY = 28;
constexpr uint16_t kZ = 29;
// The digits follow the key row, not their value: 1 to 9 are 30 to 38 and 0 comes last at 39, so
// 29 + digit holds for 1 to 9 but not for 0.
constexpr uint16_t k1 = 30;
constexpr uint16_t k2 = 31;
constexpr uint16_t k3 = 32;
constexpr uint16_t k4 = 33;
constexpr uint16_t k5 = 34;
constexpr uint16_t k6 = 35;
constexpr uint16_t k7 = 36;
constexpr uint16_t k8 = 37;
constexpr uint16_t k9 = 38;
constexpr uint16_t k0 = 39;
constexpr uint16_t kReturn = 40;
constexpr uint16_t kEscape = 41;
constexpr uint16_t kBackspace = 42;
constexpr uint16_t kTab = 43;
constexpr uint16_t kSpace = 44;
constexpr uint16_t kMinus = 45;
constexpr uint16_t kEquals = 46;
constexpr uint16_t kLeftbracket = 47;
constexpr uint16_t kRightbracket = 48;
constexpr uint16_t kBackslash = 49;
// 50 is skipped: it belongs to a key of non-US keyboards.
constexpr uint16_t kSemicolon = 51;
constexpr uint16_t kApostrophe = 52;
constexpr uint16_t kGrave = 53;
constexpr uint16_t kComma = 54;
constexpr uint16_t kPeriod = 55;
constexpr uint16_t kSlash = 56;
constexpr uint16_t kCapslock = 57;
constexpr uint16_t kF1 = 58;
constexpr uint16_t kF2 = 59;
// The function keys count on from F1, so F10 is 58 + 9 = 67.
constexpr uint16_t kF10 = 67;
constexpr uint16_t kInsert = 73;
constexpr uint16_t kHome = 74;
constexpr uint16_t kPageup = 75;
constexpr uint16_t kDelete = 76;
constexpr uint16_t kEnd = 77;
constexpr uint16_t kPagedown = 78;
constexpr uint16_t kRight = 79;
constexpr uint16_t kLeft = 80;
constexpr uint16_t kDown = 81;
constexpr uint16_t kUp = 82;
constexpr uint16_t kKpDivide = 84;
constexpr uint16_t kKpMultiply = 85;
constexpr uint16_t kKpMinus = 86;
constexpr uint16_t kKpPlus = 87;
constexpr uint16_t kKpEnter = 88;
// The keypad repeats the order of the digit row, with 0 after 9: 88 + digit for 1 to 9, then 98.
constexpr uint16_t kKp1 = 89;
constexpr uint16_t kKp2 = 90;
constexpr uint16_t kKp3 = 91;
constexpr uint16_t kKp4 = 92;
constexpr uint16_t kKp5 = 93;
constexpr uint16_t kKp6 = 94;
constexpr uint16_t kKp7 = 95;
constexpr uint16_t kKp8 = 96;
constexpr uint16_t kKp9 = 97;
constexpr uint16_t kKp0 = 98;
constexpr uint16_t kKpPeriod = 99;
// The modifiers have a block of their own, 224 to 231, the left-hand four before the right-hand
// four. A table indexed by usage therefore needs more than the 100 entries that reach the keypad.
constexpr uint16_t kLshift = 225;
constexpr uint16_t kLalt = 226;
constexpr uint16_t kLgui = 227;
constexpr uint16_t kRctrl = 228;

}  // namespace host::usb
