// The RAD 1.0 module format's fixed numbers: the player's own (music/rad_format.h, a
// header of constants only), so the file tools and the player never disagree.
#pragma once

#include "music/rad_format.h"

namespace formats {
namespace rad_format = ::rad_format;
using namespace ::rad_format;
}  // namespace formats
