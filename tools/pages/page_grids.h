// The end page's two source grids written from cells: endpage.txt (the characters in
// UTF-8) and endpage_colours.txt (a key a cell and the legend of attributes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettools {

std::string page_characters_text(const std::vector<uint8_t>& cells);

// The keys of today's legend for the attributes it has, then printable characters in
// order for the others; only the attributes used are listed. Refuses (ToolError naming
// `file`) cells of more attributes than there are keys (93).
std::string page_colours_text(const std::vector<uint8_t>& cells, const std::string& file);

}  // namespace assettools
