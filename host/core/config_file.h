// The settings file, lunagrove.conf in the XDG config folder: the window's lasting
// settings as lines "key = value" ('#' starts a comment). Each setting stands for a
// command-line option, which the command line itself then overrides.
#pragma once

#include <string>
#include <vector>

namespace host {

// $XDG_CONFIG_HOME/lunagrove/lunagrove.conf, or ~/.config/lunagrove/lunagrove.conf;
// empty when neither folder is known.
std::string config_path();

struct ConfigRead {
    std::vector<std::string> args;  // the options the file stands for, before the command line's
    std::string error;              // "FILE:LINE: problem" for a broken file (args then empty)
};

// Reads `path`; a missing file is no error and gives no options.
ConfigRead config_read(const std::string& path);

}  // namespace host
