// A refusal of a content source: one line naming the file, the place in it and the rule.
#pragma once

#include "formats/format_error.h"

namespace assettools {

using ToolError = formats::FormatError;

}  // namespace assettools
