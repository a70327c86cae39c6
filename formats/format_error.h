// A refusal of a file: one line naming the file, the place in it and the rule it breaks.
#pragma once

#include <stdexcept>
#include <string>

namespace formats {

class FormatError : public std::runtime_error {
public:
    FormatError(const std::string& file, const std::string& place, const std::string& rule)
        : std::runtime_error(file + ": " + place + ": " + rule) {}
    // A refusal line already made ("<file>: <place>: <rule>").
    explicit FormatError(const std::string& line) : std::runtime_error(line) {}
};

}  // namespace formats
