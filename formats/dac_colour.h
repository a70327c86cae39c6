// The DAC's 6-bit colour components and the 8-bit ones of image files, converted both
// ways: 0 and 63 become 0 and 255, and a 6-bit value survives the trip out and back.
// Header only and free of everything else, so the emulated VGA uses the same rule.
#pragma once

#include <cstdint>

namespace formats {

constexpr uint8_t dac_to_8bit(uint8_t v) { return static_cast<uint8_t>((v * 255 + 31) / 63); }
constexpr uint8_t dac_from_8bit(uint8_t v) { return static_cast<uint8_t>((v * 63 + 127) / 255); }

}  // namespace formats
