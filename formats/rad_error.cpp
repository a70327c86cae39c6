/*
 * Keeps the bare rule as the exception's what() text; the name and place are put in front only
 * when describe is called.
 */
#include <cstdio>

#include "formats/rad_file.h"

namespace formats {

RadError::RadError(Place p, const std::string& r) : std::runtime_error(r), place(p), rule(r) {}

std::string RadError::describe(std::string_view name) const {
    char where[32];
    if (place.in_text)
        std::snprintf(where, sizeof where, ":%u: ", place.at);
    else
        std::snprintf(where, sizeof where, ": offset 0x%04X: ", place.at);
    return std::string(name) + where + rule;
}

}  // namespace formats
