// A refusal of an asset tool: one line naming the file, the place in it and the rule.
#pragma once

#include <stdexcept>
#include <string>

namespace assettools {

class ToolError : public std::runtime_error {
public:
    ToolError(const std::string& file, const std::string& place, const std::string& rule)
        : std::runtime_error(file + ": " + place + ": " + rule) {}
};

}  // namespace assettools
