// lunagrove-kit listen DIR [--terminal]: the folder's tune (its score compiled, or its
// module) played by the show's program with --music-only, nothing built or written: in
// a window, or without one (--terminal, or where there is no display).
#pragma once

#include <string>
#include <vector>

namespace assettools {

// The words after "listen"; returns the exit code (2 for a wrong command line) when the
// tune is refused or the program cannot start, and otherwise becomes the show's program.
int listen_command(const std::vector<std::string>& words, const std::string& defaults, const std::string& program);

// The show's program's words for `module` (a path it can read).
std::vector<std::string> listen_words(const std::string& program, const std::string& module, bool terminal);

// True when a window can be asked for: DISPLAY or WAYLAND_DISPLAY is set.
bool listen_has_display();

}  // namespace assettools
