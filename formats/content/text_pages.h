// The text-mode pages: the Banner of the start-up report and the EndPage. The EndPage
// is kept as two grids of 80x24: its characters in UTF-8 (CP437's shapes) and a grid of
// colour keys with a legend of attributes. Its first two rows, the title row and the
// call row, are made from the board's settings whatever the grids hold there.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/content/board_settings.h"
#include "formats/content/source_refusals.h"

namespace assettools {

constexpr int PageColumns = 80;
constexpr int PageRows = 24;
constexpr int BannerCells = 54;

// (character, attribute) cells: blanks, then the board's name (code page 437 codes, 1 to
// 14) with a separator before, between and after its characters, centred in cells 25
// to 53 with blanks either side.
std::vector<uint8_t> banner_cells(const std::string& name);

// Rows 0 and 1 as cells: the title row (the Banner's name cells between triangles and
// blinking blocks) and the call row (its red rule, blanks and blue shades either side of
// the contact, or of "DIAL <number> 8N1" as far as it fits in BoardCallMost cells:
// centred in cells 27 to 51, a longer one taking shades either side, up to 24 to 54).
std::vector<uint8_t> end_page_fixed_rows(const BoardSettings& board);

// The page's grids with rows 0 and 1 made from the board's settings. Every cell and row
// refused (a grid that breaks the page's layout) is added to `refusals`, naming the grid
// file, the line and column there and the page's row and column; the cells count only
// when none was.
std::vector<uint8_t> end_page_compile(const std::string& characters, const std::string& characters_file,
                                      const std::string& colours, const std::string& colours_file,
                                      const BoardSettings& board, SourceRefusals& refusals);
// The same, the first refusal thrown (ToolError).
std::vector<uint8_t> end_page_compile(const std::string& characters, const std::string& characters_file,
                                      const std::string& colours, const std::string& colours_file,
                                      const BoardSettings& board);

// The layout rules of rows 2 to 23 on finished cells; the first refusal (ToolError) names
// `file` (for both a character and a colour), the row and column, and says what the cell
// must be and what it is.
void end_page_check_layout(const std::vector<uint8_t>& cells, const std::string& file);

}  // namespace assettools
