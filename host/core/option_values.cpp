/*
 * Parses numbers by checking each character first, so signs, spaces and exponents give no value
 * rather than a partial one.
 */
#include "host/core/option_values.h"

#include <cmath>
#include <cstdlib>

namespace host {

std::optional<double> option_seconds(const std::string& text) {
    // A lone point would pass the loop and then convert to 0.
    if (text.empty() || text == ".") return std::nullopt;
    int points = 0;
    for (char c : text) {
        if (c == '.') {
            if (++points > 1) return std::nullopt;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value) || value > kMaxSeconds) return std::nullopt;
    return value;
}

std::optional<uint64_t> option_decimal(const std::string& text) {
    // Twelve digits reach at most 999999999999, so the sum below cannot overflow 64 bits.
    if (text.empty() || text.size() > 12) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    return value;
}

}  // namespace host
