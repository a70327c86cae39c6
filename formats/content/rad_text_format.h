// The spelling of the score text's fields, shared by its writer and its reader.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace radtools {

// Note names by note value 1..12 (C sharp up to the next C); the octave is the block.
inline constexpr const char* RadNoteNames[12] = {"C#", "D-", "D#", "E-", "F-", "F#",
                                                 "G-", "G#", "A-", "A#", "B-", "C-"};

inline constexpr std::string_view RadAbsentCell = "... .. ...";
inline constexpr std::string_view RadCellSeparator = " | ";

std::string rad_note_text(uint8_t note);  // "C#4", "==3" (key off), "---"
std::optional<uint8_t> rad_note_parse(std::string_view text, uint8_t instrument_high_bit);
std::string rad_effect_text(uint8_t effect, uint8_t parameter);  // "---", "C40", "D00", "1123"

}  // namespace radtools
