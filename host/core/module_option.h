// --module FILE: a RAD 1.0 module from disk played in place of the embedded tune.
//
// The file is walked whole by the RAD file validator before the player sees it;
// the player reads the module in place and trusts every offset in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace host {

// The validator's verdict on a module's bytes: empty when the player may have them,
// otherwise one line, "<name>: offset 0x01A2: <rule>". `warnings` (when given) gets a
// line for each kind of thing the player plays in its own defined way.
std::string module_check(const std::vector<uint8_t>& bytes, const std::string& name,
                         std::vector<std::string>* warnings = nullptr);

// Reads and checks `path`; false with the one-line `error` when it cannot be played.
// The warnings go to standard error, "lunagrove: warning: module <path>: ...".
bool module_read(const std::string& path, std::vector<uint8_t>* bytes, std::string* error);

}  // namespace host
