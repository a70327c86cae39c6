// Code page 437 and Unicode: the text grids are kept in UTF-8 with the box-drawing and
// block characters that the PC's text mode shows for each code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assettools {

char32_t cp437_to_unicode(uint8_t code);
std::optional<uint8_t> cp437_from_unicode(char32_t c);

// Decodes UTF-8; nullopt for a malformed sequence.
std::optional<std::u32string> utf8_decode(const std::string& text);
std::string utf8_encode(char32_t c);

}  // namespace assettools
