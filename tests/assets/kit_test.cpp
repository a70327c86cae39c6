// The content kit as a sysop runs it: a starting folder that passes every check, a
// folder with broken sources that names each one, and the preview sheet.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "formats/content/content_check.h"
#include "formats/content/rad_score.h"
#include "formats/dac_colour.h"
#include "formats/png_indexed.h"
#include "tests/assets/asset_fixture.h"

namespace {

namespace fs = std::filesystem;
using assettest::run_command;

// The words are joined on without quoting and the shell splits them at blanks, so a path passed in
// here must hold none.
std::string kit(const std::string& words) { return std::string(LUNAGROVE_KIT_TOOL) + " " + words; }

// Gives a path beside the other scratch files that does not exist yet. The marker file is written
// just to learn which directory they live in. The folder itself is not made: the new command wants
// to make it, and tests that put files in it call create_directories first.
fs::path fresh_folder(const std::string& name) {
    const fs::path dir = fs::path(assettest::scratch_file("kit-mark", "")).parent_path() / name;
    fs::remove_all(dir);
    return dir;
}

// Binary mode keeps line ends and odd bytes as given. The temporary stream closes at the end of
// the statement, so the file is complete before a command reads it. A missing parent folder makes
// the write fail without any error here.
void put(const fs::path& file, const std::string& content) { std::ofstream(file, std::ios::binary) << content; }

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The empty braces stand for the end-of-stream iterator. A file that cannot be opened yields
    // an empty string, which then fails the comparison in the caller.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(Kit, NewFolderPassesEveryCheckAndIsNotOverwritten) {
    const fs::path dir = fresh_folder("kit-new");
    ASSERT_EQ(run_command(kit("new " + dir.string())).code, 0);
    // The starting picture must be a byte for byte copy of the source, not a picture encoded
    // again.
    EXPECT_EQ(assettest::read_source("picture.png"), [&] {
        std::ifstream in(dir / "picture.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    EXPECT_TRUE(fs::exists(dir / "README.txt"));
    const auto checked = run_command(kit("check " + dir.string()));
    EXPECT_EQ(checked.code, 0) << checked.err;
    // Exit code 0 alone would let a warning through; a new folder must give no line on stderr at
    // all.
    EXPECT_EQ(checked.err, "");
    // The folder is full from the first run, so this second one must refuse it with 1 rather than
    // write over a sysop's work.
    const auto again = run_command(kit("new " + dir.string()));
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err, dir.string() + ": name: exists and is not empty; name a new folder\n");
}

// Each broken source gets its own line; the sources that do compile are still checked
// and drawn.
TEST(Kit, CheckNamesEveryBrokenSourceOnItsOwnLine) {
    const fs::path dir = fresh_folder("kit-broken");
    fs::create_directories(dir);
    put(dir / "board.txt", "name MOON BBS\nphone 555-CALL\n");
    // A colour is defined but no sprite is drawn, so the fault shows when the text ends: one line
    // for each of the two image sizes, both listing sprites 0 to 6.
    put(dir / "sprites.txt", "colour . 0\n");
    // The signature with its closing blank is 16 bytes long, so the byte 11h lands at offset
    // 0x0010, where the reader wants 10h.
    put(dir / "tune.rad", "RAD tiny module \x11");
    const auto r = run_command(kit("check " + dir.string()));
    EXPECT_EQ(r.code, 1);
    const std::string d = dir.string();
    // The whole of stderr is compared, which also fixes the order of the sources (board, sprites,
    // tune) and rules out further lines.
    EXPECT_EQ(r.err,
              d + "/board.txt: line 2: telephone number \"555-CALL\" may hold only digits, blanks and + - ( )\n" + d +
                  "/sprites.txt: end: sprites 0, 1, 2, 3, 4, 5 and 6 have no 17x14 image\n" + d +
                  "/sprites.txt: end: sprites 0, 1, 2, 3, 4, 5 and 6 have no 19x16 image\n" + d +
                  "/tune.rad: offset 0x0010: version is not 10h\n");
    // The sheet is drawn although three sources fail and the folder holds no picture.png.
    EXPECT_TRUE(fs::exists(dir / "preview.png"));
}

// The file to drop into the folder, and the text expected after the folder's path. The file named
// in the message may be another one, as with tune.txt and tune.rad.
struct NameCase {
    std::string file, message;
};

TEST(Kit, FolderNamesAreChecked) {
    const fs::path dir = fresh_folder("kit-names");
    fs::create_directories(dir);
    put(dir / "README.md", "notes\n");
    put(dir / "title.txt~", "backup\n");
    // Notes and a backup ending in ~ are allowed names. This has to hold before the cases run, or
    // their lines could not be put down to the file each one adds.
    ASSERT_EQ(run_command(kit("names " + dir.string())).code, 0);
    const NameCase cases[] = {
        {"picure.png",
         "/picure.png: name: is not a content source (picture.png, sprites.txt, font.txt, title.txt, wave.txt, "
         "endpage.txt, endpage_colours.txt, board.txt, tune.txt, tune.rad)"},
        {"tune.txt", "/tune.rad: name: the folder holds tune.txt as well; keep one tune"},
    };
    // Stays for both cases. Alone it is a valid name, and being empty does not matter because
    // names does not judge contents; together with the second case's tune.txt it makes two tunes.
    put(dir / "tune.rad", "");
    for (const NameCase& c : cases) {
        put(dir / c.file, "");
        const auto r = run_command(kit("names " + dir.string()));
        EXPECT_EQ(r.code, 1) << c.file;
        EXPECT_EQ(r.err, dir.string() + c.message + "\n") << c.file;
        // Taken away again so that the next case sees its own fault and not this one's as well.
        fs::remove(dir / c.file);
    }
}

// check reports a name the build refuses as one line and goes on with the other sources.
TEST(Kit, CheckGoesOnPastANameError) {
    const fs::path dir = fresh_folder("kit-check-names");
    fs::create_directories(dir);
    put(dir / "picure.png", "");
    put(dir / "board.txt", "name MOON BBS\nphone 555-CALL\n");
    const auto r = run_command(kit("check " + dir.string()));
    EXPECT_EQ(r.code, 1);
    const std::string d = dir.string();
    // The name error comes first and the board's own error still follows, so a misspelt file does
    // not hide what is wrong inside the others.
    EXPECT_EQ(r.err,
              d +
                  "/picure.png: name: is not a content source (picture.png, sprites.txt, font.txt, title.txt, "
                  "wave.txt, endpage.txt, endpage_colours.txt, board.txt, tune.txt, tune.rad)\n" +
                  d + "/board.txt: line 2: telephone number \"555-CALL\" may hold only digits, blanks and + - ( )\n");
    EXPECT_TRUE(fs::exists(dir / "preview.png"));
}

// Asked for, every command goes to stdout with 0; a wrong command line gives its
// command's forms (an unknown command is named, then the short usage) on stderr with 2.
TEST(Kit, UsageOnAskingAndOnAWrongCommandLine) {
    // Help goes to stdout while the tests compare stderr through run_command, so the output is
    // sent to this file and read back.
    const fs::path out = fs::path(assettest::scratch_file("kit-usage.txt", ""));
    const std::string help =
        "usage:\n"
        "  lunagrove-kit new <dir>\n"
        "  lunagrove-kit check <dir> [sheet.png]\n"
        "  lunagrove-kit pack [--exe-name NAME] <dir|image.lgc> <out>\n"
        "  lunagrove-kit build [--exe-name NAME] <dir> <out>\n"
        "  lunagrove-kit listen <dir> [--terminal]\n"
        "  lunagrove-kit names <dir>\n"
        "  lunagrove-kit picture <image.png|image.jpg> <dir> [--crop | --fit] [--dither]\n"
        "  lunagrove-kit palette <dir> <file.gpl|file.pal>\n"
        "  lunagrove-kit endpage <art.ans|art.bin> <dir>\n"
        "  lunagrove-kit endpage --export <dir> <file.ans>\n"
        "  lunagrove-kit --help\n"
        "(-h and help as --help; man 1 lunagrove-kit tells more)\n";
    // Three spellings, one text. The parentheses make a subshell, so the redirection inside them
    // applies to the tool itself.
    for (const char* words : {"--help", "-h", "help"}) {
        // Appended rather than "(" + ...: GCC 12 takes that insert for an overlapping copy (-Wrestrict).
        const auto r = run_command(std::string("(").append(kit(words)).append(" >").append(out.string()).append(")"));
        EXPECT_EQ(r.code, 0) << words;
        EXPECT_EQ(r.err, "") << words;
        EXPECT_EQ(read_all(out), help) << words;
    }
    const std::string usage = "usage: lunagrove-kit COMMAND ARGUMENTS (lunagrove-kit --help lists the commands)\n";
    // An empty command line gets the short usage alone. For an unknown command the first word is
    // named and the rest ignored, as in "chek moon". A known command with too few, too many or
    // unknown arguments gets its own forms, which for endpage are two lines.
    const struct {
        const char* words;
        std::string err;
    } wrong[] = {
        {"", usage},
        {"moon", "lunagrove-kit: unknown command 'moon'\n" + usage},
        {"chek moon", "lunagrove-kit: unknown command 'chek'\n" + usage},
        {"--version", "lunagrove-kit: unknown command '--version'\n" + usage},
        {"--help check", "usage: lunagrove-kit --help\n"},
        {"check", "usage: lunagrove-kit check <dir> [sheet.png]\n"},
        {"build x", "usage: lunagrove-kit build [--exe-name NAME] <dir> <out>\n"},
        {"listen", "usage: lunagrove-kit listen <dir> [--terminal]\n"},
        {"picture x.png dir --square",
         "usage: lunagrove-kit picture <image.png|image.jpg> <dir> [--crop | --fit] [--dither]\n"},
        {"endpage x",
         "usage: lunagrove-kit endpage <art.ans|art.bin> <dir>\nusage: lunagrove-kit endpage --export <dir> <file.ans>\n"},
    };
    for (const auto& w : wrong) {
        const auto r = run_command(kit(w.words));
        // Code 2 is kept for a wrong command line; refused paths and broken sources give 1, so a
        // script can tell them apart.
        EXPECT_EQ(r.code, 2) << w.words;
        EXPECT_EQ(r.err, w.err) << w.words;
    }
}

// A path on the command line that is missing, of the wrong kind or unreadable is named
// in one line that says which, for every command that takes one.
TEST(Kit, PathsRefusedInOneLineSayingWhy) {
    const fs::path dir = fresh_folder("kit-paths");
    fs::create_directories(dir / "folder");
    put(dir / "file", "");
    // Nothing is ever created at missing, whose ending suits pack, which takes an image file as
    // well as a folder.
    const std::string d = dir.string(), missing = d + "/moon.lgc", file = d + "/file", folder = d + "/folder";
    // Source and target paths are both covered. In "build folder file" the source is an empty
    // folder, yet the one line is about the target, so the target's kind is reported ahead of any
    // complaint about content.
    const struct {
        std::string words, err;
    } cases[] = {
        {"check " + missing, missing + ": no such file or folder\n"},
        {"check " + file, file + ": is a file, not a folder\n"},
        {"names " + missing, missing + ": no such file or folder\n"},
        {"new " + file, file + ": is a file, not a folder\n"},
        {"pack " + missing + " " + d + "/out", missing + ": no such file or folder\n"},
        {"build " + file + " " + d + "/out", file + ": is a file, not a folder\n"},
        {"build " + folder + " " + file, file + ": is a file, not a folder\n"},
        {"listen " + missing, missing + ": no such file or folder\n"},
        {"palette " + file + " " + d + "/x.gpl", file + ": is a file, not a folder\n"},
        {"picture " + missing + " " + folder, missing + ": no such file or folder\n"},
        {"picture " + folder + " " + folder, folder + ": is a folder, not a file\n"},
        {"picture " + missing + "/x.png " + folder, missing + "/x.png: no such file or folder\n"},
        {"endpage " + d + "/moon.ans " + folder, d + "/moon.ans: no such file or folder\n"},
        {"endpage --export " + missing + " " + d + "/x.ans", missing + ": no such file or folder\n"},
    };
    for (const auto& c : cases) {
        const auto r = run_command(kit(c.words));
        EXPECT_EQ(r.code, 1) << c.words;
        EXPECT_EQ(r.err, c.err) << c.words;
    }
    // pack and build were both given this target and refused, so neither may have left it behind.
    EXPECT_FALSE(fs::exists(dir / "out"));
    // The picture and endpage cases had this folder as their target; a refused image must put
    // nothing in it.
    EXPECT_TRUE(fs::is_empty(folder));
}

// The sheet carries the picture's palette as PNG colours, and the picture itself.
TEST(Kit, PreviewSheetShowsThePicture) {
    const fs::path dir = fresh_folder("kit-sheet");
    ASSERT_EQ(run_command(kit("new " + dir.string())).code, 0);
    ASSERT_EQ(run_command(kit("check " + dir.string())).code, 0);
    const formats::IndexedImage sheet = formats::png_read_indexed((dir / "preview.png").string());
    const formats::IndexedImage picture = formats::png_read_indexed((dir / "picture.png").string());
    EXPECT_EQ(sheet.width, 720);
    // The sheet's colours have been through the DAC's 6 bits and back, so the picture's 8-bit
    // values take the same trip before they are compared. An untouched value could differ by the
    // rounding.
    for (int e : {0, 4, 6, 105, 127})
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(sheet.palette[e][k], formats::dac_to_8bit(formats::dac_from_8bit(picture.palette[e][k]))) << e;
    // The picture's rows stand whole somewhere in the sheet's left 320 columns.
    const auto row_of = [](const formats::IndexedImage& img, int y) {
        // The row starts at y times the image's own width, since the sheet is 720 wide and the
        // picture 320; both then give 320 pixels that can be compared.
        return std::vector<uint8_t>(img.pixels.begin() + y * img.width, img.pixels.begin() + y * img.width + 320);
    };
    int found = -1;
    // The bound keeps row y + 158 inside the sheet. Matching the picture's first and last rows 158
    // apart places the block without comparing all 159, and the search ends at the first match.
    for (int y = 0; y + 159 <= sheet.height && found < 0; ++y)
        if (row_of(sheet, y) == row_of(picture, 0) && row_of(sheet, y + 158) == row_of(picture, 158)) found = y;
    EXPECT_GE(found, 0);
}

// A score and the seconds its first pass lasts, at 50 ticks a second with speed as the ticks per
// line.
struct LengthCase {
    const char* what;
    std::string score;
    double seconds;
};

TEST(Kit, TuneLengthFollowsSpeedBreaksAndTheFirstJump) {
    // Speed 6 makes a line last 6/50 s, so a full pattern of 64 lines takes 384 ticks, or 7.68 s.
    const std::string head =
        "signature \"RAD tiny module \"\nspeed 6\ninstrument 01  01 01 10 1F F2 F2 45 56 0E 00 00\n";
    const std::string cells =
        " | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ... | ... .. ...\n" +
        assettest::empty_line(63);
    const LengthCase cases[] = {
        {"one pattern", head + "order 0 >0\npattern 0\n00 | C-5 01 ---" + cells, 64 * 6 / 50.0},
        {"two passes before the jump", head + "order 0 0 >1\npattern 0\n00 | C-5 01 ---" + cells, 2 * 64 * 6 / 50.0},
        {"speed 3 from line 32", head + "order 0\npattern 0\n32 | C-5 01 F03" + cells, (32 * 6 + 32 * 3) / 50.0},
        {"break after line 9 to line 60", head + "order 0 0\npattern 0\n09 | C-5 01 D60" + cells,
         (10 * 6 + 4 * 6) / 50.0},
    };
    for (const LengthCase& c : cases)
        EXPECT_DOUBLE_EQ(assettools::tune_first_pass_seconds(formats::rad_read(radtools::rad_compile(c.score))),
                         c.seconds)
            << c.what;
}

}  // namespace
