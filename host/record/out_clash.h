// The outputs of a run checked against its input and each other before anything is
// opened: an output that is the module, two outputs that are one file, or an output
// that is one of the capture's own files would lose one of them.
#pragma once

#include <string>

#include "host/core/options.h"

namespace host {

// False with one line in `error` naming both when two of them are one file (by device
// and inode, or by name for what does not exist yet). Character devices (/dev/null, a
// terminal) may take several outputs.
bool outputs_check(const Options& options, std::string* error);

}  // namespace host
