// The window tests' virtual X display: xvfb-run, and whether a program they drive it
// with is installed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace support {

inline bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The start of a command line that runs the rest under a fresh X server with one
// screen of `screen` (WIDTHxHEIGHTxDEPTH). xvfb-run searches for a free display from a
// number of this process's own, so that suites started side by side do not race for
// the same one. -noreset: by default the server resets when its last client leaves
// (an xdotool that looked for the window before the program had connected) and refuses
// whoever connects during the reset, which a loaded machine makes likely.
inline std::string xvfb_run(const std::string& screen = "1024x768x24") {
    return "xvfb-run -a -n " + std::to_string(100 + getpid() % 800) + " -s '-screen 0 " + screen + " -noreset' ";
}

}  // namespace support
