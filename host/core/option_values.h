// The command line's number syntax, shared with the web page's address parameters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace host {

constexpr double kMaxSeconds = 86400.0;  // one virtual day

// A decimal number of seconds from 0 to kMaxSeconds: digits with at most one point.
std::optional<double> option_seconds(const std::string& text);

// Decimal digits only, at most 12 of them.
std::optional<uint64_t> option_decimal(const std::string& text);

}  // namespace host
