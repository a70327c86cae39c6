// ANSI art for the end page: an .ANS file (code page 437 text with the escape sequences
// ANSI editors write) or a .BIN file (character and attribute bytes, 160 a row), read
// into the page's 80x24 cells.
//
// An .ANS file is played as ANSI.SYS would show it on an 80-column screen: SGR colours,
// bold, blink and reverse; the cursor moves CUU, CUD, CUF, CUB, CUP (and HVP), save and
// restore (s, u); erase in display and in line (J, K) in the current colours; CR, LF (to
// the start of the next row), BS and TAB; everything up to the EOF character 1Ah, and
// the SAUCE record after it. Writing past column 79 goes on at the start of the next
// row. Code 00h shows as a blank and is kept as one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettools {

// Refuses (ToolError naming `file` and the byte offset or cell) a sequence the end page
// cannot show (256 or 24-bit colours, bright backgrounds, an unknown command), one cut
// short, art that is not 80 columns wide or reaches past row 23, and a damaged record.
std::vector<uint8_t> ansi_read(const std::vector<uint8_t>& bytes, const std::string& file);
std::vector<uint8_t> bin_read(const std::vector<uint8_t>& bytes, const std::string& file);

// Either, by the name's ending (.ans or .bin in any case); refuses any other name.
std::vector<uint8_t> art_read_file(const std::string& path);

}  // namespace assettools
