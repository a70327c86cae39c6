/*
 * Makes the DOS executable's name, either by shortening a board's name or by checking one that was
 * given. A made name is bent until it fits, so pack_exe_name has no refusal; a given name is taken
 * as it is or refused with a ToolError. Both compare with the device names in capitals.
 */
#include "tools/kit/pack_names.h"

#include <algorithm>
#include <vector>

#include "tools/common/tool_error.h"

namespace assettools {
namespace {

constexpr size_t Most = 8;

bool alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool vowel(char c) { return c == 'A' || c == 'E' || c == 'I' || c == 'O' || c == 'U'; }

// A run of other characters parts two words without an empty one between: "Crater -- Rim" gives
// CRATER and RIM. A name without letters or digits gives no words.
std::vector<std::string> words_of(const std::string& name) {
    std::vector<std::string> words(1);
    for (char c : name) {
        if (alnum(c))
            words.back() += upper(c);
        else if (!words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

// Devices DOS opens in place of a file of the same name, whatever its extension.
bool device_name(const std::string& name) {
    static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
    if (std::find(std::begin(devices), std::end(devices), name) != std::end(devices)) return true;
    // COM1 to COM9 and LPT1 to LPT9; COM0 passes as a plain name.
    return name.size() == 4 && (name.rfind("COM", 0) == 0 || name.rfind("LPT", 0) == 0) && name[3] >= '1' &&
           name[3] <= '9';
}

}  // namespace

std::string pack_exe_name(const std::string& board_name) {
    std::vector<std::string> words = words_of(board_name);
    if (words.size() > 1 && words.back() == "BBS") words.pop_back();
    std::string name;
    for (const std::string& word : words) name += word;
    // Goes from the last character down to the second and stops once 8 are left: MOONLIGHTBAY
    // loses A, I, O and O and becomes MNLGHTBY.
    for (size_t at = name.size(); name.size() > Most && at-- > 1;)
        if (vowel(name[at])) name.erase(at, 1);
    // The min keeps a shorter name from being padded with zero bytes.
    name.resize(std::min(name.size(), Most));
    if (name.empty()) name = "INTRO";
    if (device_name(name)) name = name.substr(0, Most - 1) + "1";
    return name;
}

std::string pack_exe_name_given(const std::string& given) {
    std::string name = given;
    // A bare ".EXE" is not stripped, so its dot gets it refused below.
    if (name.size() > 4) {
        std::string end = name.substr(name.size() - 4);
        std::transform(end.begin(), end.end(), end.begin(), upper);
        if (end == ".EXE") name.resize(name.size() - 4);
    }
    const bool fits = !name.empty() && name.size() <= Most &&
                      std::all_of(name.begin(), name.end(), [](char c) { return alnum(c) || c == '-' || c == '_'; });
    if (!fits) throw ToolError(given, "--exe-name", "a DOS name is 1 to 8 letters, digits, - or _ (and .EXE)");
    std::transform(name.begin(), name.end(), name.begin(), upper);
    // Must follow the change to capitals, or "con" would pass.
    if (device_name(name)) throw ToolError(given, "--exe-name", "is a DOS device's name");
    return name;
}

}  // namespace assettools
