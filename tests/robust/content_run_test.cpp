// --content end to end: a folder's refused sources and a damaged image each stop the
// program with their lines and exit 2 before anything runs; a good folder, its packed
// image and the settings file's `content` all show the folder's board, and --module
// still takes the tune's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/one_note_score.h"
#include "tests/support/process.h"
#include "tools/common/tool_files.h"
#include "formats/content/content_compile.h"
#include "formats/content/rad_score.h"

namespace {

namespace fs = std::filesystem;

const std::string Assets = LUNAGROVE_SOURCE_DIR "/assets";
// Marks the folder's board in the output: the stock board must not contain this number and the
// folder's must, so it has to differ from the stock one.
constexpr const char* Phone = "+1 555 010 2233";

// The temporary stream is destroyed at the end of the statement, which flushes and closes the file
// before the program under test opens it.
void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

fs::path board_folder(const fs::path& dir) {
    fs::create_directories(dir / "board");
    put(dir / "board" / "board.txt", std::string("name LUNA GROVE BBS\nphone ") + Phone + "\n");
    return dir / "board";
}

// A fatal ASSERT needs a function returning void, so a refusal is recorded with EXPECT and the
// caller goes on with an empty vector.
std::vector<uint8_t> compiled(const fs::path& folder) {
    std::string error;
    auto image = assettools::content_compile(folder, Assets, error);
    EXPECT_TRUE(image) << error;
    return image ? *image : std::vector<uint8_t>{};
}

// The string is built from an iterator range, so zero bytes in the image are kept and do not end
// it early.
void write_image(const fs::path& path, const std::vector<uint8_t>& bytes) {
    assettools::write_file(path.string(), std::string(bytes.begin(), bytes.end()));
}

const std::vector<std::string> Show = {"--headless", "--ticks", "0", "--keys", "0.5,2", "--limit", "8"};

// Takes `args` by value, so the shared Show list stays unchanged from one run to the next.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(ContentOption, RefusedContentStopsTheProgramWithItsLines) {
    const fs::path dir = support::scratch("content_bad");
    fs::create_directories(dir / "broken");
    // H is column 1 and the blank column 6, so '~' stands at column 7 as the expected message
    // says. This file is written before board.txt yet reported after it, so creation order does
    // not decide the order of the lines.
    put(dir / "broken" / "title.txt", "HELLO ~");
    put(dir / "broken" / "board.txt", "name LUNA GROVE BBS\nphone 555-CALL\n");
    std::vector<uint8_t> cut = compiled(board_folder(dir));
    // Taken before the resize because the refusal names both sizes: an image of 1000 bytes would
    // be cut to 500 and reported as size 1000 in a file holding 500.
    const size_t whole = cut.size();
    cut.resize(whole / 2);
    write_image(dir / "cut.lgc", cut);
    write_image(dir / "foreign.lgc", std::vector<uint8_t>(200, 'x'));
    const struct {
        fs::path content;
        std::string err;
    } cases[] = {
        // Every refused source on a line of its own, in source order.
        {dir / "broken", "lunagrove: " + (dir / "broken" / "board.txt").string() +
                             ": line 2: telephone number \"555-CALL\" may hold only digits, blanks and + - ( )\n"
                             "lunagrove: " +
                             (dir / "broken" / "title.txt").string() +
                             ": line 1 column 7: character '~' has no glyph in the font\n"},
        {dir / "cut.lgc", "lunagrove: " + (dir / "cut.lgc").string() + ": header: image size " + std::to_string(whole) +
                              " but the file holds " + std::to_string(cut.size()) + " bytes\n"},
        {dir / "foreign.lgc", "lunagrove: " + (dir / "foreign.lgc").string() +
                                  ": header: not a content image (its first bytes are not \"LGCI\")\n"},
        {dir / "none",
         "lunagrove: cannot read the content " + (dir / "none").string() + ": No such file or directory\n"},
    };
    for (const auto& c : cases) {
        const support::Outcome o =
            support::run(with(Show, {"--content", c.content.string(), "--capture", (dir / "cap").string()}));
        EXPECT_EQ(o.exit_code, 2) << c.content;
        EXPECT_EQ(o.err, c.err);
        EXPECT_EQ(o.out, "");
        // A capture was asked for, so the missing folder shows that the run stopped before
        // recording anything.
        EXPECT_FALSE(fs::exists(dir / "cap")) << c.content;
    }
    fs::remove_all(dir);
}

TEST(ContentOption, FolderImageAndSettingShowTheFoldersBoard) {
    const fs::path dir = support::scratch("content_good");
    const fs::path folder = board_folder(dir);
    write_image(dir / "board.lgc", compiled(folder));
    fs::create_directories(dir / "config" / "lunagrove");
    put(dir / "config" / "lunagrove" / "lunagrove.conf", "content = " + folder.string() + "\n");
    // The baseline run: --no-config keeps the settings of whoever runs the test from changing the
    // board. Without the check that the number is absent here, finding it later would prove
    // nothing.
    const support::Outcome stock = support::run(with(Show, {"--no-config"}));
    ASSERT_EQ(stock.exit_code, 0) << stock.err;
    EXPECT_EQ(stock.out.find(Phone), std::string::npos);
    const support::Outcome from_folder = support::run(with(Show, {"--no-config", "--content", folder.string()}));
    ASSERT_EQ(from_folder.exit_code, 0) << from_folder.err;
    EXPECT_NE(from_folder.out.find(Phone), std::string::npos);
    const support::Outcome from_image =
        support::run(with(Show, {"--no-config", "--content", (dir / "board.lgc").string()}));
    // Equality with the folder's output, already known to hold the number, carries that proof over
    // to the image and, below, to the setting.
    EXPECT_EQ(from_image.out, from_folder.out);
    // The one run here without --no-config, since the settings file must be read; XDG_CONFIG_HOME
    // points the program at the scratch copy.
    const support::Outcome from_setting = support::run(Show, {}, {"XDG_CONFIG_HOME=" + (dir / "config").string()});
    EXPECT_EQ(from_setting.out, from_folder.out);
    fs::remove_all(dir);
}

TEST(ContentOption, ModuleStillTakesTheTunesPlace) {
    const fs::path dir = support::scratch("content_module");
    const fs::path folder = board_folder(dir);
    write_image(dir / "m.rad", radtools::rad_compile(support::kOneNoteScore));
    // Both passes write the same t.vgm, and `args` is rebuilt each time so that --module reaches
    // the second only.
    for (bool module : {false, true}) {
        std::vector<std::string> args = {
            "--headless", "--music-only",          "--limit", "1", "--no-config", "--content", folder.string(),
            "--vgm",      (dir / "t.vgm").string()};
        if (module) args.insert(args.end(), {"--module", (dir / "m.rad").string()});
        const support::Outcome o = support::run(args);
        ASSERT_EQ(o.exit_code, 0) << o.err;
        // Looks for a YM3812 write (5Ah) of value 21h to register 23h. It must be absent with the
        // folder alone and present with the module, so one comparison covers both passes.
        EXPECT_EQ(support::read_file(dir / "t.vgm").find("\x5A\x23\x21") != std::string::npos, module);
    }
    fs::remove_all(dir);
}

}  // namespace
