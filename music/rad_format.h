// The RAD 1.0 module format's fixed numbers. The player owns the format; the file tools
// take these same numbers through formats/rad_format.h, so this header holds constants
// only and includes nothing of the project.
#pragma once

#include <cstdint>

inline namespace rad_format {

constexpr uint8_t RadVersion = 0x10;
constexpr uint16_t RadVersionOffset = 16;
constexpr uint16_t RadFlagsOffset = 17;
constexpr uint16_t RadDescriptionOffset = 18;
constexpr uint8_t RadFlagDescription = 0x80;  // flags: a description follows
constexpr uint8_t RadFlagSpeed = 0x1F;        // flags: initial ticks per line
constexpr uint16_t RadInstrumentBytes = 11;
constexpr uint8_t RadInstrumentSlots = 32;  // numbers 1..31; 0 is no instrument
constexpr uint8_t RadJumpMarker = 0x80;     // order entry: continue at the position in
constexpr uint8_t RadJumpTarget = 0x7F;     // these bits
constexpr uint8_t RadLastLine = 0x80;       // line byte: the pattern's last stored line
constexpr uint8_t RadLineNumber = 0x7F;
constexpr uint8_t RadLastEntry = 0x80;  // channel byte: the line's last entry
constexpr uint8_t RadChannelBits = 0x0F;
constexpr uint8_t RadPatternCount = 32;
constexpr uint8_t RadLinesPerPattern = 64;
constexpr uint8_t RadChannelCount = 9;
constexpr uint32_t RadLargestModule = 0xFFFF;  // every offset in it is 16 bits

}  // namespace rad_format
