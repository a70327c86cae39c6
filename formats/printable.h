// A message for a terminal: control characters that a file name may carry (an escape
// sequence, a carriage return) are shown as '?' instead of acting on the terminal.
#pragma once

#include <string>

namespace formats {

inline std::string printable(std::string text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // C0 controls and DEL, and the C1 controls as UTF-8 spells them (C2 80 to C2 9F).
        if (c < 0x20 || c == 0x7F) text[i] = '?';
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            text.replace(i, 2, "?");
    }
    return text;
}

}  // namespace formats
