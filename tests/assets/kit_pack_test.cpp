// lunagrove-kit pack: the names it gives what it writes.
#include <gtest/gtest.h>

#include <string>

#include "tools/common/tool_error.h"
#include "tools/kit/pack_names.h"

namespace {

using assettools::pack_exe_name;
using assettools::pack_exe_name_given;

TEST(KitPackNames, BoardNameGivesAnEightThreeName) {
    const struct {
        const char* board;
        const char* exe;
    } cases[] = {
        {"CRATER RIM BBS", "CRATERRM"},  // BBS left out, then the last vowel
        {"CRATER RIM", "CRATERRM"},      //
        {"MOONBASE BBS", "MOONBASE"},    // exactly 8
        {"LUNA GROVE BBS", "LUNAGROV"},  //
        {"BBS", "BBS"},
        {"BCDFG HJKLM", "BCDFGHJK"},       // no vowel to take: cut                    // the only word stays
        {"the 42 club", "THE42CLB"},       // capitals, digits kept, vowels from the end
        {"Aeiou Aeiou", "AEIOUAEI"},       // vowels from the end only as far as needed
        {"\xB0\xB1 N\x82ON \xB2", "NON"},  // code page 437 letters and blocks are no DOS name
        {"\xB0\xB1\xB2", "INTRO"},         //
        {"NUL", "NUL1"},                   // a device name would open the device
        {"COM1 BBS", "COM11"},             //
    };
    for (const auto& c : cases) EXPECT_EQ(pack_exe_name(c.board), c.exe) << c.board;
}

TEST(KitPackNames, GivenNameIsADosNameOrRefused) {
    EXPECT_EQ(pack_exe_name_given("crater.exe"), "CRATER");
    EXPECT_EQ(pack_exe_name_given("MY_BBS-1"), "MY_BBS-1");
    for (const char* bad : {"", ".EXE", "NINECHARS", "../EVIL", "A B", "CRATER.COM", "CON", "lpt2.exe"})
        EXPECT_THROW(pack_exe_name_given(bad), assettools::ToolError) << bad;
}

}  // namespace
