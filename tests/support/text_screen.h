// Reading the emulated text screen back as characters and cells.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace support {

using TextCells = std::array<uint16_t, 80 * 25>;

// The characters of one row, with trailing blanks removed.
inline std::string row_text(const TextCells& cells, int row) {
    std::string text;
    for (int column = 0; column < 80; ++column) {
        text.push_back(static_cast<char>(cells[row * 80 + column] & 0xFF));
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The cell (character | attribute << 8) that a (character, attribute) byte pair gives.
inline uint16_t cell_of(const uint8_t* pair) { return static_cast<uint16_t>(pair[0] | pair[1] << 8); }

}  // namespace support
