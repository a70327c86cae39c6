// The content image the build compiles from the content folder (assets/ or the folder
// LUNAGROVE_CONTENT): what the intro shows unless a host hands it another.
#pragma once

#include <cstdint>

#include "assets/content_layout.h"

// A DOS build keeps the array in the section ".content", ContentImageCapacity bytes,
// so a prebuilt executable carries room for the largest image and a tool can find it.
#if defined(__i386__) && __STDC_HOSTED__ == 0
#define LUNAGROVE_CONTENT_SECTION __attribute__((section(".content"), aligned(16)))
#else
#define LUNAGROVE_CONTENT_SECTION alignas(16)
#endif

extern const uint8_t StockContentImage[ContentImageCapacity];
