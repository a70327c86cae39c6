// lunagrove-kit endpage ART DIR: ANSI art (.ans or .bin) made into DIR's endpage.txt and
// endpage_colours.txt, rows 0 and 1 made from the folder's board.txt.
// lunagrove-kit endpage --export DIR FILE.ANS: the folder's end page as ANSI art.
#pragma once

#include <string>
#include <vector>

namespace assettools {

// The words after "endpage"; returns the exit code (2 for a wrong command line).
int endpage_command(const std::vector<std::string>& words, const std::string& defaults);

}  // namespace assettools
