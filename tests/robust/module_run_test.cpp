// --module end to end: a damaged file is refused before anything runs; a good one is
// what the OPL2 plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/process.h"
#include "tools/common/tool_files.h"
#include "formats/content/rad_score.h"

namespace {

namespace fs = std::filesystem;

// Instrument 01's first two bytes (21h, 31h) go to the carrier's and the modulator's
// 20h-group registers of channel 0: 23h and 20h.
constexpr const char* kScore = R"(signature "RAD module opt  "
speed 6
instrument 01  21  31  4F  0A  F1  F2  53  74  05  00  00
order 0
pattern 0
00 | C-4 01 --- | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...
63 | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...
)";

void write_module(const fs::path& path, std::vector<uint8_t> bytes) {
    assettools::write_file(path.string(), std::string(bytes.begin(), bytes.end()));
}

int run(const std::vector<std::string>& args, std::string* err) {
    support::Child child = support::child_start(args);
    const int code = support::child_wait(child);
    *err = support::read_file(child.err_path);
    fs::remove(child.err_path);
    return code;
}

TEST(ModuleOption, DamagedModuleIsRefusedAndNothingRuns) {
    const fs::path dir = support::scratch("module_bad");
    std::vector<uint8_t> bytes = radtools::rad_compile(kScore);
    bytes.pop_back();  // the last entry's note, instrument and effect byte
    write_module(dir / "cut.rad", bytes);
    std::string err;
    const int code = run({"--headless", "--music-only", "--module", (dir / "cut.rad").string(), "--vgm",
                          (dir / "t.vgm").string(), "--capture", (dir / "cap").string()},
                         &err);
    EXPECT_EQ(code, 2);
    char where[32];
    std::snprintf(where, sizeof where, ": offset 0x%04zX: ", bytes.size());
    EXPECT_EQ(err, "lunagrove: module " + (dir / "cut.rad").string() + where + "module ends inside a channel entry\n");
    EXPECT_FALSE(fs::exists(dir / "t.vgm"));
    EXPECT_FALSE(fs::exists(dir / "cap"));
    fs::remove_all(dir);
}

TEST(ModuleOption, GoodModuleIsPlayed) {
    const fs::path dir = support::scratch("module_good");
    write_module(dir / "m.rad", radtools::rad_compile(kScore));
    std::string err;
    for (bool own : {false, true}) {
        std::vector<std::string> args = {"--headless", "--music-only", "--limit",
                                         "1",          "--vgm",        (dir / "t.vgm").string()};
        if (own) args.insert(args.end(), {"--module", (dir / "m.rad").string()});
        ASSERT_EQ(run(args, &err), 0) << err;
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
    std::string score = kScore;
    score.replace(score.find("C-4 01"), 6, "C-4 02");
    write_module(dir / "m.rad", radtools::rad_compile(score));
    std::string err;
    EXPECT_EQ(run({"--headless", "--music-only", "--limit", "1", "--module", (dir / "m.rad").string()}, &err), 0);
    EXPECT_EQ(err, "lunagrove: warning: module " + (dir / "m.rad").string() +
                       ": offset 0x0062: instrument 2 is not defined; the player loads nothing for it\n");
    fs::remove_all(dir);
}

}  // namespace
