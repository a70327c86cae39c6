// The board's name as a person sees it outside the show: in the window's title, the web
// page's title and the release's files, read from the content image in use.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace formats {

// Code page 437 codes as UTF-8.
std::string cp437_text_utf8(const std::vector<uint8_t>& codes);

// The board's name of a content image that passed the validator, in UTF-8; empty when
// the bytes at `image` are not a valid image.
std::string content_board_name(const uint8_t* image);

}  // namespace formats
