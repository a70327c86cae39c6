// A refusal of an asset tool: one line naming the file, the place in it and the rule.
#pragma once

#include "formats/content/source_error.h"

namespace assettools {

// An output named as one of the tool's inputs or as another output: a mistake in the
// command line (exit code 2), found before anything is written.
class OutputClash : public ToolError {
public:
    using ToolError::ToolError;
};

}  // namespace assettools
