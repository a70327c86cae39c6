// Code page 437, the PC's character set, and Unicode: the text sources are kept in UTF-8
// with the box-drawing and block characters that the text mode shows for each code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace formats {

// The character the PC shows for `code`. 00h is a blank; the control codes are the
// glyphs the text mode draws for them (01h a smiling face); FFh is a no-break space, so
// that a text grid can tell it from 20h.
char32_t cp437_to_unicode(uint8_t code);
std::optional<uint8_t> cp437_from_unicode(char32_t c);

// Decodes UTF-8; nullopt for a malformed sequence.
std::optional<std::u32string> utf8_decode(const std::string& text);
std::string utf8_encode(char32_t c);

}  // namespace formats
