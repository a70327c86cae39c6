// The intro's state as the program loads it. Every table and flag of the intro is
// static and changed in place by a run; the tests and fuzz targets put it all back
// between cases, so each case meets the intro as a freshly loaded program would.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace support {

// Every mutable static of the intro back to its value at load (taken before main), and
// the embedded content put in place as every run begins.
void intro_state_reset();

// Runs `body` from the state at load: every test starts there (the suites' main resets
// before each), so this is for the cases of a table inside one test.
inline void from_load_state(const std::function<void()>& body) {
    intro_state_reset();
    body();
}

// The names of the statics that intro_state_reset covers, as the linker spells them.
std::vector<std::string> intro_state_names();

}  // namespace support
