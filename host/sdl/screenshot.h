// F12 in the window: the displayed frame as PNG files in the current folder.
#pragma once

#include <string>

#include "host/core/options.h"
#include "pc/emu/machine.h"

namespace host {

// Writes <stem>.png (indexed, at the emulated size) and <stem>-4x3.png (upscaled to
// 4:3 through `filter`: RGB, or indexed for nearest). False when either cannot be written.
bool screenshot_save(const emu::Frame& frame, const std::string& stem, Filter filter);

// "lunagrove-YYYYMMDD-HHMMSS" for now, with "-2", "-3"... when that name is taken.
std::string screenshot_stem();

}  // namespace host
