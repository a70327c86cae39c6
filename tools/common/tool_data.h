// The data the kit works from (the stock content folder, the text mode's glyphs, the
// DOS and web templates), in share/lunagrove beside the running program: bin/../share
// once installed, the build folder's share/ in a build. Found from the program's own
// place, so a moved prefix works and the source tree is never read.
#pragma once

#include <string>

namespace assettools {

// <folder of the running program>/../share/lunagrove, or for a program anywhere in the
// build folder the build's own share/lunagrove; throws ToolError when it is not there
// (it holds the stock content folder `content/` wherever it is complete).
std::string tool_data_dir();

// The same from a given program path; tool_data_dir() passes /proc/self/exe.
std::string tool_data_dir_of(const std::string& program);

// The show's program, found as the data is: `lunagrove` beside the running program
// (both in bin/ once installed), or the build folder's host/lunagrove for a program of
// that build folder; throws ToolError when it is not there.
std::string tool_show_program();

}  // namespace assettools
