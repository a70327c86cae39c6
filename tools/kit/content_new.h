// A starting folder for a board's own content: today's sources, and a README.txt with
// the rules each one keeps.
#pragma once

#include <string>

namespace assettools {

// Refuses (ToolError) a folder that exists and is not empty: nothing of a sysop's is
// overwritten.
void content_new(const std::string& folder, const std::string& defaults);

}  // namespace assettools
