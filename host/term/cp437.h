// Code page 437, the PC's character set, as Unicode.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// The character a PC shows for `code`, in UTF-8. The control codes show as the
// glyphs the text mode draws for them (01h a smiling face, 0Dh a note); 00h and FFh,
// which the PC draws blank, become a blank.
std::string cp437_to_utf8(uint8_t code);

// The Unicode code point behind cp437_to_utf8.
char32_t cp437_code_point(uint8_t code);

}  // namespace host
