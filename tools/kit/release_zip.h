// A zip archive for BBS file areas, written with libzip: every file deflated, under its
// DOS name, stamped with the given time.
#pragma once

#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace assettools {

// The archive's bytes, the files in the order given; `scratch` is a file it may use
// (and removes). Throws ToolError when libzip fails.
std::string release_zip(const std::vector<std::pair<std::string, std::string>>& files, std::time_t stamp,
                        const std::string& scratch);

}  // namespace assettools
