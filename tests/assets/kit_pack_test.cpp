// lunagrove-kit pack: the names it gives what it writes, the DOS template's slot on a
// small template of its own, the web page's files, and what a kit lacking a template
// does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "formats/content_image.h"
#include "tests/assets/asset_fixture.h"
#include "tools/common/tool_error.h"
#include "tools/common/tool_files.h"
#include "tools/dospack/dos_pack.h"
#include "tools/kit/pack.h"
#include "tools/kit/pack_dos.h"
#include "tools/kit/pack_names.h"
#include "tools/kit/pack_web.h"

namespace {

namespace fs = std::filesystem;
using assettools::pack_exe_name;
using assettools::pack_exe_name_given;
using assettools::ToolError;
using Bytes = std::vector<uint8_t>;

Bytes stock_image() { return assettools::read_binary_file(LUNAGROVE_STOCK_IMAGE); }

void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// As the DOS link lays it out: a 32-byte MZ header, the mark at 32, the slot at 64 with
// the build's image and zero bytes up to the largest image's size.
constexpr size_t MarkAt = 32, SlotAt = 64;
Bytes small_template() {
    Bytes exe(SlotAt + ContentImageCapacity, 0);
    const auto put16 = [&](size_t at, uint32_t v) {
        exe[at] = static_cast<uint8_t>(v);
        exe[at + 1] = static_cast<uint8_t>(v >> 8);
    };
    exe[0] = 'M';
    exe[1] = 'Z';
    put16(2, exe.size() % 512);
    put16(4, (exe.size() + 511) / 512);
    put16(8, 2);  // header paragraphs; no relocations, entry and stack at 0
    put16(24, 0x1C);
    const std::string mark = "LUNAGROVE SLOT";
    std::copy(mark.begin(), mark.end(), exe.begin() + MarkAt);
    exe[MarkAt + 14] = 1;
    put32(exe, MarkAt + 16, SlotAt - MarkAt);
    put32(exe, MarkAt + 20, ContentImageCapacity);
    const Bytes image = stock_image();
    std::copy(image.begin(), image.end(), exe.begin() + SlotAt);
    return exe;
}

std::string refusal_of(const Bytes& exe) {
    try {
        assettools::pack_dos_slot(exe, "T.TPL");
    } catch (const ToolError& e) {
        return e.what();
    }
    return "";
}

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

TEST(KitPackDos, TemplateThatIsNotTheKitsIsRefusedWithItsLine) {
    const struct {
        const char* what;
        void (*spoil)(Bytes&);
        const char* line;
    } cases[] = {
        {"no MZ", [](Bytes& b) { b[0] = 'Z'; }, "T.TPL: header: is not a DOS executable"},
        {"no mark", [](Bytes& b) { b[MarkAt] = 'l'; },
         "T.TPL: content slot: has no content slot: not a template of the kit"},
        {"two marks", [](Bytes& b) { std::copy_n(b.begin() + MarkAt, 14, b.end() - 20); },
         "T.TPL: content slot: has more than one slot mark"},
        {"another form", [](Bytes& b) { b[MarkAt + 14] = 2; }, "T.TPL: content slot: has a slot mark of another form"},
        {"slot past the end", [](Bytes& b) { put32(b, MarkAt + 20, ContentImageCapacity + 1); },
         "T.TPL: content slot: its slot lies outside the file"},
        {"slot before the mark's end", [](Bytes& b) { put32(b, MarkAt + 16, 8); },
         "T.TPL: content slot: its slot lies outside the file"},
        {"slot too small", [](Bytes& b) { put32(b, MarkAt + 20, 1000); },
         "T.TPL: content slot: keeps 1000 bytes, less than the "},
        {"an image of another version", [](Bytes& b) { b[SlotAt + 4] = 9; },
         "T.TPL: content slot: holds no content image of this kit's version (T.TPL: header: version 9;"},
    };
    for (const auto& c : cases) {
        Bytes exe = small_template();
        c.spoil(exe);
        EXPECT_EQ(refusal_of(exe).rfind(c.line, 0), 0u) << c.what << ": " << refusal_of(exe);
    }
    EXPECT_EQ(refusal_of(Bytes{'M', 'Z'}), "T.TPL: header: is not a DOS executable");
}

TEST(KitPackDos, ImageTakesTheSlotWithZeroBytesAfterIt) {
    const Bytes exe = small_template();
    // The template's own image gives the same file, and a filled template is a template.
    const Bytes same = assettools::pack_dos_fill(exe, "T.TPL", stock_image());
    EXPECT_EQ(same, exe);
    // A shorter image: the image, then zeros to the slot's end, nothing else changed.
    Bytes image = stock_image();
    image.resize(image.size() / 2, 0xAA);
    const Bytes half = assettools::pack_dos_fill(exe, "T.TPL", image);
    ASSERT_EQ(half.size(), exe.size());
    EXPECT_TRUE(std::equal(exe.begin(), exe.begin() + SlotAt, half.begin()));
    EXPECT_TRUE(std::equal(image.begin(), image.end(), half.begin() + SlotAt));
    EXPECT_TRUE(std::all_of(half.begin() + SlotAt + image.size(), half.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_THROW(assettools::pack_dos_fill(exe, "T.TPL", Bytes(ContentImageCapacity + 1, 0)), ToolError);
}

// Packed, a filled template gives back every byte up to the image's end, whatever its
// size up to the largest; the slot's zeros after it are left out of the packed file.
TEST(KitPackDos, FilledTemplatePacksAndUnpacksToItsImageUpToTheLargest) {
    const Bytes exe = small_template();
    Bytes full = stock_image();
    for (size_t i = full.size(); i < ContentImageCapacity; ++i) full.push_back(static_cast<uint8_t>(i * 7919 >> 3));
    put32(full, 8, ContentImageCapacity);
    for (const Bytes& image : {stock_image(), full}) {
        SCOPED_TRACE(image.size());
        const Bytes filled = assettools::pack_dos_fill(exe, "T.TPL", image);
        const dospack::DosImage back = dospack::dos_unpack(dospack::dos_pack(filled));
        ASSERT_EQ(back.image.size(), SlotAt - 32 + image.size());
        EXPECT_TRUE(std::equal(back.image.begin(), back.image.end(), filled.begin() + 32));
    }
}

TEST(KitPackWeb, Base64AtEveryLengthOfTheLastGroup) {
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFF\xFE", "//4="}};
    for (const auto& c : cases) {
        const std::string s = c.bytes;
        EXPECT_EQ(assettools::pack_base64(Bytes(s.begin(), s.end())), c.text) << c.bytes;
    }
}

void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

TEST(KitPackWeb, PageIsNamedForTheBoardAndTheImageIsBesideIt) {
    const fs::path page = fs::path(assettest::scratch_file("web-mark", "")).parent_path() / "web-template";
    fs::remove_all(page);
    fs::create_directories(page);
    put(page / "index.html",
        "<title>LUNA GROVE BBS</title><meta property=\"og:title\" content=\"LUNA GROVE BBS\">"
        "<meta name=\"twitter:title\" content=\"LUNA GROVE BBS\">");
    put(page / "manifest.webmanifest", "{\n  \"name\": \"LUNA GROVE BBS\",\n  \"short_name\": \"Luna Grove\"\n}");
    put(page / "sw.js", "const kCache = 'lunagrove-0123456789abcdef';\n");
    put(page / "lunagrove.js", "// the page");
    const auto files = assettools::pack_web_files(page.string(), Bytes{1, 2, 3}, "R&D \"BBS\"", "RD");
    EXPECT_EQ(files.at("index.html"),
              "<title>R&amp;D &quot;BBS&quot;</title><meta property=\"og:title\" content=\"R&amp;D &quot;BBS&quot;\">"
              "<meta name=\"twitter:title\" content=\"R&amp;D &quot;BBS&quot;\">");
    EXPECT_EQ(files.at("manifest.webmanifest"),
              "{\n  \"name\": \"R&D \\\"BBS\\\"\",\n  \"short_name\": \"R&D \\\"BBS\\\"\"\n}");
    EXPECT_EQ(files.at("lunagrove.js"), "// the page");
    EXPECT_NE(files.at("content.js").find("globalThis.lunagroveContent = \"AQID\";"), std::string::npos);
    // The DOS prompt line of the page shows the EXE's name.
    EXPECT_NE(files.at("content.js").find("globalThis.lunagroveProgram = \"RD\";"), std::string::npos);
    // The offline cache is named anew, and differently for other content.
    const std::string worker = files.at("sw.js");
    EXPECT_EQ(worker.find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(worker.size(), std::string("const kCache = 'lunagrove-0123456789abcdef';\n").size());
    EXPECT_NE(assettools::pack_web_files(page.string(), Bytes{1, 2, 4}, "R&D \"BBS\"", "RD").at("sw.js"), worker);
    put(page / "index.html", "<html></html>");
    EXPECT_THROW(assettools::pack_web_files(page.string(), {}, "X", "X"), ToolError);
}

// A kit whose data lacks the web page writes the rest and says so; one that lacks the
// DOS template writes nothing.
TEST(KitPack, MissingTemplates) {
    const fs::path data = fs::path(assettest::scratch_file("kit-data-mark", "")).parent_path() / "kit-data";
    fs::remove_all(data);
    fs::create_directories(data / "dos");
    fs::copy(fs::path(LUNAGROVE_KIT_DATA) / "content", data / "content");
    const fs::path out = data.parent_path() / "kit-data-out";
    fs::remove_all(out);
    assettools::PackRequest request{LUNAGROVE_STOCK_IMAGE, out.string(), "", data.string()};
    try {
        assettools::content_pack(request);
        ADD_FAILURE() << "packed without a DOS template";
    } catch (const ToolError& e) {
        EXPECT_EQ(std::string(e.what()), (data / "dos/LUNAGRV.TPL").string() +
                                             ": open: the DOS template is missing: install the kit with its data");
    }
    EXPECT_FALSE(fs::exists(out));

    std::ofstream(data / "dos/LUNAGRV.TPL", std::ios::binary)
        .write(reinterpret_cast<const char*>(small_template().data()),
               static_cast<std::streamsize>(small_template().size()));
    const assettools::PackReport report = assettools::content_pack(request);
    ASSERT_EQ(report.notes.size(), 1u);
    EXPECT_NE(report.notes[0].find("no web template"), std::string::npos) << report.notes[0];
    ASSERT_EQ(report.written.size(), 2u);  // the EXE and the image
    EXPECT_TRUE(fs::exists(report.written[0]) && fs::exists(report.written[1]));
    EXPECT_FALSE(fs::exists(out / "web"));
}

// The command as a sysop types it: what it writes, and each refusal in one line.
TEST(KitPack, CommandLine) {
    const fs::path work = fs::path(assettest::scratch_file("kit-pack-mark", "")).parent_path() / "kit-pack";
    fs::remove_all(work);
    fs::create_directories(work);
    const std::string kit = std::string(LUNAGROVE_KIT_TOOL) + " pack ";
    const auto packed =
        assettest::run_command(kit + "--exe-name crater.exe " + LUNAGROVE_STOCK_IMAGE + " " + (work / "out").string());
    EXPECT_EQ(packed.code, 0) << packed.err;
    EXPECT_TRUE(fs::exists(work / "out/CRATER.EXE") && fs::exists(work / "out/crater.lgc"));
    EXPECT_EQ(assettools::read_binary_file((work / "out/crater.lgc").string()), stock_image());

    put(work / "damaged.lgc", "LGCI");
    const struct {
        std::string words;
        int code;
        std::string line;
    } cases[] = {
        {(work / "damaged.lgc").string() + " " + (work / "x").string(), 1,
         (work / "damaged.lgc").string() + ": header: the file is 4 bytes, shorter than the header"},
        {"--exe-name ../EVIL " + std::string(LUNAGROVE_STOCK_IMAGE) + " " + (work / "x").string(), 1,
         "../EVIL: --exe-name: a DOS name is 1 to 8 letters"},
        {(work / "nowhere").string() + " " + (work / "x").string(), 1,
         (work / "nowhere").string() + ": no such file or folder"},
        {(work / "damaged.lgc").string(), 2, "usage: lunagrove-kit "},
        {"--exe-name", 2, "usage: lunagrove-kit "},
    };
    for (const auto& c : cases) {
        const auto r = assettest::run_command(kit + c.words);
        EXPECT_EQ(r.code, c.code) << c.words;
        EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << c.words << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_FALSE(fs::exists(work / "x"));
}

}  // namespace
