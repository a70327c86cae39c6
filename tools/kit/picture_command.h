// lunagrove-kit picture IMAGE DIR [--crop | --fit] [--dither]: a PNG or JPEG of any
// size made into DIR's picture.png (tools/picture/picture_import.h).
#pragma once

#include <string>
#include <vector>

namespace assettools {

// The words after "picture"; returns the exit code (2 for a wrong command line).
int picture_command(const std::vector<std::string>& words);

}  // namespace assettools
