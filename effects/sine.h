#pragma once

#include <cstdint>

// One period of 127 x sin over 256 entries, then its first 64 entries again.
extern int8_t SineTable[320];
