// The intro-state reset: it puts back what a test changed, and it misses no mutable
// static of the intro library (read from the library's symbol table).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/flags.h"
#include "assets/assets.h"
#include "music/rad.h"
#include "tests/support/command_output.h"
#include "tests/support/intro_state.h"

namespace {

// Written whole before every use, so no value of theirs outlives a call.
const std::set<std::string> Scratch = {"(anonymous namespace)::PlaneRow", "(anonymous namespace)::MorphDacBytes"};

// The objects in the intro library's writable sections, demangled.
std::set<std::string> writable_objects() {
    const std::string command = std::string(LUNAGROVE_OBJDUMP) + " -t -C " + LUNAGROVE_INTRO_LIBRARY;
    std::set<std::string> names;
    std::istringstream listing(support::command_output(command));
    for (std::string text; std::getline(listing, text);) {
        // value, flags (7 columns), section, then size and name after a tab
        if (text.size() < 26 || text[23] != 'O') continue;
        std::istringstream fields(text.substr(25));
        std::string section, size;
        fields >> section >> size;
        const bool writable =
            (section.rfind(".data", 0) == 0 || section.rfind(".bss", 0) == 0) && section.rfind(".data.rel.ro", 0) != 0;
        std::string name;
        std::getline(fields >> std::ws, name);
        if (name.rfind(".hidden ", 0) == 0) name.erase(0, 8);
        // What the compiler adds (sanitizer indicators, unwinding references) is not
        // the intro's: reserved names and DWARF references.
        const bool made_by_compiler = name.rfind("__", 0) == 0 || name.rfind("DW.ref.", 0) == 0;
        if (writable && !name.empty() && !made_by_compiler) names.insert(name);
    }
    return names;
}

TEST(IntroState, ResetCoversEveryWritableStaticOfTheIntro) {
    const std::set<std::string> objects = writable_objects();
    ASSERT_FALSE(objects.empty()) << "no symbols read from " << LUNAGROVE_INTRO_LIBRARY;
    const std::vector<std::string> covered = support::intro_state_names();
    for (const std::string& name : objects) {
        const bool known = Scratch.count(name) || std::count(covered.begin(), covered.end(), name);
        EXPECT_TRUE(known) << name << " is not put back by intro_state_reset";
    }
    for (const std::string& name : covered) EXPECT_TRUE(objects.count(name)) << name << " is no static of the intro";
}

TEST(IntroState, ResetPutsBackFlagsTablesAndPlayerState) {
    const uint8_t counter = frame_counter, pixel = Picture[1000], porta = rad_channels[3].porta_speed;
    frame_counter = static_cast<uint8_t>(counter + 1);
    Picture[1000] = static_cast<uint8_t>(pixel ^ 0xFF);
    rad_channels[3].porta_speed = static_cast<uint8_t>(porta + 7);
    rad_player.speed = 99;
    support::intro_state_reset();
    EXPECT_EQ(frame_counter, counter);
    EXPECT_EQ(Picture[1000], pixel);
    EXPECT_EQ(rad_channels[3].porta_speed, porta);
    EXPECT_EQ(rad_player.speed, 0);
}

}  // namespace
