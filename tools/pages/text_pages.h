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

// (character, attribute) cells: blanks, then the board's name (code page 437 codes, 1 to
// 14) with a separator before, between and after its characters, centred in cells 25
// to 53 with blanks either side.
std::vector<uint8_t> banner_cells(const std::string& name);

// The page's grids with the board's telephone number in the call row's '@' field and
// the board's name in the title row, as in the Banner.
std::vector<uint8_t> end_page_compile(const std::string& characters, const std::string& characters_file,
                                      const std::string& colours, const std::string& colours_file,
                                      const std::string& phone, const std::string& name);

}  // namespace assettools
