// The board's settings, kept in board.txt: its name, shown in the Banner and the EndPage's
// title row, and how to reach it: a telephone number, a contact line (such as a telnet
// address) or both. The call row shows the contact where there is one, else the number;
// {PHONE} in the scroll texts stands for the number, {CONTACT} for the contact (or the
// number where there is no contact).
//
//   # comment
//   name LUNA GROVE BBS
//   phone +1 555 555-0142
//   contact telnet bbs.example.net
#pragma once

#include <string>

#include "formats/content/source_refusals.h"

namespace assettools {

// The name's cells: one character and one separator each, 29 cells at most.
constexpr size_t BoardNameMost = 14;
// The call row's words: 25 cells between its shades, and three of the shades either
// side for longer words (a shade or two is left on each side).
constexpr size_t BoardCallMost = 31;

struct BoardSettings {
    std::string name;     // code page 437 codes
    std::string phone;    // digits, blanks and + - ( ); may be empty when there is a contact
    std::string contact;  // code page 437 codes, no control codes; may be empty

    // What {CONTACT} and the call row show.
    const std::string& reach() const { return contact.empty() ? phone : contact; }
};

// The telephone number's own rule: digits, blanks and + - ( ) only, at least one.
bool phone_is_valid(const std::string& phone);

// Refuses (naming `file` and the line) an unknown or repeated setting, a missing name,
// neither phone nor contact, and a value that breaks its rule: every line refused is
// added to `refusals`, and the settings count only when none was.
BoardSettings board_read(const std::string& text, const std::string& file, SourceRefusals& refusals);
// The same, the first refusal thrown (ToolError).
BoardSettings board_read(const std::string& text, const std::string& file);

}  // namespace assettools
