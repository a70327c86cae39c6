// The text-mode pages: the Banner of the start-up report and the EndPage. The EndPage
// is kept as two grids of 80x24: its characters in UTF-8 (CP437's shapes) and a grid of
// colour keys with a legend of attributes. A run of '@' in the call row is the field
// that takes the board's telephone number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettools {

constexpr int PageColumns = 80;
constexpr int PageRows = 24;
constexpr int BannerCells = 54;

// (character, attribute) cells.
std::vector<uint8_t> banner_cells();

// The telephone number's own rule: digits, blanks and + - ( ) only.
bool phone_is_valid(const std::string& phone);

std::vector<uint8_t> end_page_compile(const std::string& characters, const std::string& characters_file,
                                      const std::string& colours, const std::string& colours_file,
                                      const std::string& phone);

}  // namespace assettools
