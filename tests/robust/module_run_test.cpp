// --module end to end: a damaged file is refused before anything runs; a good one is
// what the OPL2 plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/one_note_score.h"
#include "tests/support/process.h"
#include "tools/common/tool_files.h"
#include "formats/content/rad_score.h"

namespace {

namespace fs = std::filesystem;

void write_module(const fs::path& path, std::vector<uint8_t> bytes) {
    assettools::write_file(path.string(), std::string(bytes.begin(), bytes.end()));
}

TEST(ModuleOption, DamagedModuleIsRefusedAndNothingRuns) {
    const fs::path dir = support::scratch("module_bad");
    std::vector<uint8_t> bytes = radtools::rad_compile(support::kOneNoteScore);
    bytes.pop_back();  // the last entry's note, instrument and effect byte
    write_module(dir / "cut.rad", bytes);
    const support::Outcome o = support::run({"--headless", "--music-only", "--module", (dir / "cut.rad").string(),
                                             "--vgm", (dir / "t.vgm").string(), "--capture", (dir / "cap").string()});
    EXPECT_EQ(o.exit_code, 2);
    char where[32];
    std::snprintf(where, sizeof where, ": offset 0x%04zX: ", bytes.size());
    EXPECT_EQ(o.err,
              "lunagrove: module " + (dir / "cut.rad").string() + where + "module ends inside a channel entry\n");
    EXPECT_FALSE(fs::exists(dir / "t.vgm"));
    EXPECT_FALSE(fs::exists(dir / "cap"));
    fs::remove_all(dir);
}

TEST(ModuleOption, GoodModuleIsPlayed) {
    const fs::path dir = support::scratch("module_good");
    write_module(dir / "m.rad", radtools::rad_compile(support::kOneNoteScore));
    for (bool own : {false, true}) {
        std::vector<std::string> args = {"--headless", "--music-only", "--limit",
                                         "1",          "--vgm",        (dir / "t.vgm").string()};
        if (own) args.insert(args.end(), {"--module", (dir / "m.rad").string()});
        const support::Outcome o = support::run(args);
        ASSERT_EQ(o.exit_code, 0) << o.err;
        const std::string vgm = support::read_file(dir / "t.vgm");
        // YM3812 writes in a VGM file: 5Ah, register, value.
        EXPECT_EQ(vgm.find("\x5A\x23\x21") != std::string::npos && vgm.find("\x5A\x20\x31") != std::string::npos, own);
    }
    fs::remove_all(dir);
}

// A note naming an instrument the module does not define plays as the player defines
// it (nothing is loaded); the run says so in one warning line and goes on.
TEST(ModuleOption, WhatThePlayerDefinesPlaysWithAWarning) {
    const fs::path dir = support::scratch("module_warn");
    std::string score = support::kOneNoteScore;
    score.replace(score.find("C-4 01"), 6, "C-4 02");
    write_module(dir / "m.rad", radtools::rad_compile(score));
    const support::Outcome o =
        support::run({"--headless", "--music-only", "--limit", "1", "--module", (dir / "m.rad").string()});
    EXPECT_EQ(o.exit_code, 0);
    EXPECT_EQ(o.err, "lunagrove: warning: module " + (dir / "m.rad").string() +
                         ": offset 0x0062: instrument 2 is not defined; the player loads nothing for it\n");
    fs::remove_all(dir);
}

}  // namespace
