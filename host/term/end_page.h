// The final text screen printed to a terminal: characters in UTF-8, attributes as
// 16-colour SGR codes, or plain text for a file or a dumb terminal.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace host {

using TextCells = std::array<uint16_t, 80 * 25>;  // char | attribute << 8, row by row

enum class EndPageStyle { plain, colour };

// The SGR sequence that selects `attribute` (after a reset): "\x1b[0;37;40m" and so
// on. With `blink` the attribute's bit 7 blinks (SGR 5), as in the VGA's default
// mode; without it, bit 7 brightens the background (SGR 100-107).
std::string end_page_sgr(uint8_t attribute, bool blink = true);

// The whole screen, one line a row. Trailing blanks of a row and trailing blank rows
// are left out, so that a narrower terminal does not wrap empty cells onto extra
// lines; each coloured row ends with a reset so no colour spills past the row.
std::string end_page_render(const TextCells& cells, EndPageStyle style, bool blink = true);

// colour when `fd` is a terminal and TERM is set and not "dumb".
EndPageStyle end_page_style_for(int fd);

}  // namespace host
