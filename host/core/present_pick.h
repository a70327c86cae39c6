// Which emulated refresh a display refresh shows: the one that was on the emulated
// screen at that moment. The display's refresh rate then decides alone which frames
// are skipped or shown twice, so skips fall evenly (a 70.086 Hz show on a 60 Hz
// display drops one refresh in about seven, never the same one twice in a row) and a
// display at least as fast as the show skips none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "pc/emu/machine.h"

namespace host {

// `times` are the virtual times of the refreshes at hand, ascending; `at` is the
// display refresh's moment in virtual time. The index of the newest refresh at or
// before `at`, or none when all of them are later.
std::optional<size_t> present_pick(const emu::Nanos* times, size_t count, emu::Nanos at);

}  // namespace host
