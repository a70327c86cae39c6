/*
 * Parses the text of the board's settings into a BoardSettings. Each line is trimmed and split at
 * its first blank into key and value, and its checks run inside an attempt, so a refused line is
 * gathered and the reading goes on. Names and contacts become code page 437 codes, while a
 * telephone number is kept as written once it passes its rule. Missing settings are looked for
 * only after the last line.
 */
#include "formats/content/board_settings.h"

#include "formats/content/source_error.h"
#include "formats/content/source_read.h"
#include "formats/cp437.h"

namespace assettools {
namespace {

std::string trimmed(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    // A character other than a blank exists here, so the second search succeeds too: " a b " gives
    // first 1 and last 3, hence 3 characters, "a b".
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The name in code page 437: any character the text mode shows but the control codes,
// whose glyphs a BIOS string write would act on instead of showing.
std::string board_text(const std::string& key, const std::string& value, size_t most, const std::string& file,
                       const std::string& place) {
    const auto decoded = formats::utf8_decode(value);
    if (!decoded) throw ToolError(file, place, key + " is not UTF-8");
    // Counts characters, not UTF-8 bytes: fourteen accented letters of two bytes each fit a limit
    // of 14. Each character then becomes one code, so the result keeps the same limit in bytes.
    if (decoded->empty() || decoded->size() > most)
        throw ToolError(
            file, place,
            key + " has " + std::to_string(decoded->size()) + " characters, not 1 to " + std::to_string(most));
    std::string codes;
    for (char32_t c : *decoded) {
        const auto code = formats::cp437_from_unicode(c);
        if (!code || *code < 0x20)
            throw ToolError(file, place, key + " holds a character that is not in code page 437");
        codes.push_back(static_cast<char>(*code));
    }
    return codes;
}

}  // namespace

// An empty number fails here, so the length test in board_read needs to look only at the upper
// limit.
bool phone_is_valid(const std::string& phone) {
    if (phone.empty()) return false;
    for (char c : phone)
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '(' || c == ')')) return false;
    return true;
}

BoardSettings board_read(const std::string& text, const std::string& file, SourceRefusals& refusals) {
    BoardSettings board;
    // A setting refused still counts as given, so that it is not also called missing.
    bool have_name = false, have_phone = false, have_contact = false;
    const auto lines = split_lines(text);
    for (size_t i = 0; i < lines.size() && !refusals.enough(); ++i) {
        const std::string line = trimmed(lines[i]);
        if (line.empty() || line[0] == '#') continue;
        const std::string place = "line " + std::to_string(i + 1);
        const size_t blank = line.find_first_of(" \t");
        const std::string key = line.substr(0, blank);
        // A key alone on its line leaves blank at npos: the whole line is the key and the value is
        // empty, which each of the three settings refuses by its own rule.
        const std::string value = blank == std::string::npos ? "" : trimmed(line.substr(blank));
        refusals.attempt(file, [&] {
            if (key == "name") {
                if (have_name) throw ToolError(file, place, "second name");
                have_name = true;
                board.name = board_text("name", value, BoardNameMost, file, place);
            } else if (key == "phone") {
                if (have_phone) throw ToolError(file, place, "second phone");
                have_phone = true;
                if (!phone_is_valid(value))
                    throw ToolError(file, place,
                                    "telephone number \"" + value + "\" may hold only digits, blanks and + - ( )");
                if (value.size() > BoardCallMost)
                    throw ToolError(file, place,
                                    "telephone number has " + std::to_string(value.size()) + " characters, not 1 to " +
                                        std::to_string(BoardCallMost));
                board.phone = value;
            } else if (key == "contact") {
                if (have_contact) throw ToolError(file, place, "second contact");
                have_contact = true;
                board.contact = board_text("contact", value, BoardCallMost, file, place);
            } else {
                throw ToolError(file, place, "\"" + key + "\" is not a setting (name, phone, contact)");
            }
        });
    }
    // The loop may have stopped before the end, so a setting not seen yet cannot be called
    // missing.
    if (refusals.enough()) return board;
    if (!have_name) refusals.add(file, "end", "no name line");
    if (!have_phone && !have_contact) refusals.add(file, "end", "no phone or contact line");
    return board;
}

BoardSettings board_read(const std::string& text, const std::string& file) {
    SourceRefusals refusals;
    BoardSettings board = board_read(text, file, refusals);
    // Comes before the return because a refused line leaves the board only partly filled.
    refusals.throw_first();
    return board;
}

}  // namespace assettools
