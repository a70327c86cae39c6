// The standard VGA ports that the intro programs directly.
#pragma once

#include <cstdint>

namespace vga {

constexpr uint16_t SequencerIndexPort = 0x3C4;  // index, then value at 3C5h
constexpr uint16_t DacReadIndexPort = 0x3C7;    // the entry at which reading starts
constexpr uint16_t DacWriteIndexPort = 0x3C8;   // the entry at which writing starts
constexpr uint16_t DacDataPort = 0x3C9;         // red, green, blue, then the next entry
constexpr uint16_t CrtcIndexPort = 0x3D4;       // colour addressing
constexpr uint16_t CrtcDataPort = 0x3D5;
constexpr uint16_t InputStatusPort = 0x3DA;  // input status 1

}  // namespace vga
