// A path in the temporary folder that only this process uses: the name with the
// process's id, so the same test run from two build trees at once (or by two people)
// never meets the other's file. For tests that make one file or folder there.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace support {

inline std::filesystem::path temp_path(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("lunagrove_" + std::to_string(getpid()) + "_" + name);
}

}  // namespace support
