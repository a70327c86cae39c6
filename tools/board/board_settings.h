// The board's settings, kept in board.txt: its name, shown in the Banner and the EndPage's
// title row, and its telephone number, shown in the EndPage's call row and wherever
// {PHONE} stands in the scroll texts.
//
//   # comment
//   name LUNA GROVE BBS
//   phone +1 555 555-0142
#pragma once

#include <string>

namespace assettools {

// The name's cells: one character and one separator each, 29 cells at most.
constexpr size_t BoardNameMost = 14;

struct BoardSettings {
    std::string name;   // code page 437 codes
    std::string phone;  // digits, blanks and + - ( )
};

// The telephone number's own rule: digits, blanks and + - ( ) only, at least one.
bool phone_is_valid(const std::string& phone);

// Refuses (ToolError naming `file` and the line) an unknown or repeated setting, a
// missing one, and a value that breaks its rule.
BoardSettings board_read(const std::string& text, const std::string& file);

}  // namespace assettools
