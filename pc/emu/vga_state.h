// The VGA's registers, DAC and four planes of display memory, and the fixed numbers of
// its 400-line refresh.
#pragma once

#include <array>
#include <cstdint>

#include "pc/emu/machine.h"

namespace emu {

struct Vga {
    std::array<std::array<uint8_t, 65536>, 4> planes{};

    uint8_t misc = 0x67;
    uint8_t seq_index = 0;
    std::array<uint8_t, 8> seq{};
    uint8_t crtc_index = 0;
    std::array<uint8_t, 25> crtc{};
    uint8_t gc_index = 0;
    std::array<uint8_t, 9> gc{};
    uint8_t ac_index = 0;
    bool ac_data_next = false;  // 3C0h flip-flop: false = index, true = data
    std::array<uint8_t, 21> ac{};

    std::array<std::array<uint8_t, 3>, 256> dac{};
    uint8_t dac_write_index = 0;
    uint8_t dac_write_part = 0;
    uint8_t dac_read_index = 0;
    uint8_t dac_read_part = 0;
    uint8_t dac_state = 0;  // 3C7h read: 00h after a write index, 03h after a read index
    uint8_t pel_mask = 0xFF;
    std::array<uint8_t, 3> dac_latch{};

    uint8_t mode = 0x03;  // the BIOS mode last set
};

// 25.175 MHz dot clock, 800 dots a line: one line lasts 32,000,000 / 1007 ns.
inline constexpr uint64_t kLineNumerator = 32000000;
inline constexpr uint64_t kLineDenominator = 1007;
inline constexpr uint64_t kLinesPerFrame = 449;
inline constexpr uint64_t kActiveLines = 400;
inline constexpr uint64_t kRetraceFirstLine = 412;
inline constexpr uint64_t kRetraceEndLine = 414;  // first line after the pulse
inline constexpr uint64_t kActiveDots = 640;
inline constexpr uint64_t kDotsPerLine = 800;

// Start time of line n counted from power-on (the first nanosecond inside it).
inline Nanos vga_line_start(uint64_t line) {
    return (line * kLineNumerator + kLineDenominator - 1) / kLineDenominator;
}

}  // namespace emu
