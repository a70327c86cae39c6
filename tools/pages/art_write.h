// The end page written as ANSI art, for the board's logon screen and for ANSI editors:
// each row placed with CUP, colours as SGR (reset, bold, blink, foreground, background)
// where they change, blanks in the default colours left off the row's end, and a SAUCE
// record naming the board. Read back with ansi_read it gives the same cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assettools {

// Refuses (ToolError naming `file` and the cell) a character a terminal would act on
// rather than show (07h, 08h, 09h, 0Ah, 0Dh, 1Ah, 1Bh).
std::string ansi_write(const std::vector<uint8_t>& cells, const std::string& title, const std::string& file);

}  // namespace assettools
