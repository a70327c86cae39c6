// The names of what `lunagrove-kit pack` writes: the DOS executable's 8.3 name made from
// the board's name, or the one the sysop gives.
#pragma once

#include <string>

namespace assettools {

// The board's name in the 8.3 form DOS runs: its letters and digits in capitals, a last
// word "BBS" left out when other words stand before it; past 8 characters, vowels go
// from the end (never the first character), then the rest is cut to 8. "CRATER RIM
// BBS" gives CRATERRM. A name with no letter or digit gives INTRO; a DOS device name
// (CON, NUL, COM1...) gets a 1 after it, as DOS would open the device instead.
std::string pack_exe_name(const std::string& board_name);

// A name given with --exe-name: 1 to 8 letters, digits, - or _, with or without .EXE;
// returned in capitals without the extension. Throws ToolError otherwise.
std::string pack_exe_name_given(const std::string& name);

}  // namespace assettools
