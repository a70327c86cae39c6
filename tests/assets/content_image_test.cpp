// The content image: the stock folder compiled, read back and written again unchanged;
// damaged and foreign images each refused with their one line before any block is
// used; a board's folder and the limits the image keeps beyond the sources' rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "formats/content_image.h"
#include "tests/assets/asset_fixture.h"
#include "formats/content/content_compile.h"
#include "formats/content/content_check.h"

namespace {

namespace fs = std::filesystem;
using namespace content_layout;
using formats::ContentImage;

// The same folder stands in two places: as a board's folder when the stock image is compiled, and
// as the fallback that content_compile takes missing sources from.
const std::string Assets = LUNAGROVE_ASSETS_DIR;

// A refusal is recorded as a test failure with the kit's line, and the caller then gets an empty
// vector, so the optional is not dereferenced when it holds nothing.
std::vector<uint8_t> compile(const fs::path& dir) {
    std::string error;
    const auto image = assettools::content_compile(dir, Assets, error);
    EXPECT_TRUE(image) << error;
    return image ? *image : std::vector<uint8_t>{};
}

// Compiled on the first call and shared by the tests after that. It is handed out const, so a test
// that damages bytes has to copy them first.
const std::vector<uint8_t>& stock_bytes() {
    static const std::vector<uint8_t> bytes = compile(Assets);
    return bytes;
}

// Writes low byte first, whatever the host's byte order: 8 becomes 08 00 00 00. The vector is not
// grown, so at + 4 must lie within it.
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
// The top byte is widened to uint32_t before its shift. As a promoted int, a byte of 80h or more
// would be shifted into the sign bit.
uint32_t get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
// Gives the byte position of a block's directory entry: its offset is read there and its size four
// bytes further on.
size_t entry(BlockId id) { return HeaderSize + id * DirectoryEntrySize; }

TEST(ContentImage, StockFolderHoldsWhatTheKitCompiledAndRoundTrips) {
    const std::vector<uint8_t>& bytes = stock_bytes();
    ASSERT_FALSE(bytes.empty());
    const ContentImage image = formats::content_image_read(bytes, "stock");
    // The expected blocks come straight from the kit's check, without passing through an image, so
    // a fault in writing or reading the container shows as a difference.
    const assettools::ContentBlocks kit = assettools::content_check(assettools::content_resolve(Assets, Assets));
    EXPECT_EQ(image[BlockPicture], *kit.picture);
    EXPECT_EQ(image[BlockBanner], *kit.banner);
    EXPECT_EQ(image[BlockEndPage], *kit.end_page);
    EXPECT_EQ(image[BlockFont], kit.font->bytes);
    EXPECT_EQ(image.font_blank_column, kit.font->blank_column);
    // The image holds glyph columns as bytes, two to a glyph, so they are joined into 16-bit words
    // before the comparison.
    EXPECT_EQ(formats::content_words(image[BlockTitleTextFirst]), kit.title->first);
    EXPECT_EQ(image[BlockWaveTextWidth], kit.wave->width);
    EXPECT_EQ(image[BlockSpriteSheet], *kit.sprites);
    EXPECT_EQ(image[BlockRadModule], *kit.tune_bytes);
    // The string is built from the block's whole length, so a terminator or padding stored with
    // the name would fail here.
    EXPECT_EQ(std::string(image[BlockBoardName].begin(), image[BlockBoardName].end()), "LUNA GROVE BBS");
    // The damage cases below lean on this: since an untouched image is written back byte for byte,
    // a rewritten one differs through the edit alone.
    EXPECT_EQ(formats::content_image_write(image), bytes);
    // Each block at a 4-byte boundary, in id order, none overlapping the next.
    for (int id = 0; id + 1 < ContentBlockCount; ++id) {
        // Each block is held against its successor's offset, so the loop stops one short of the
        // last id. Padding may leave a gap, hence less than or equal.
        const uint32_t at = get32(bytes, entry(BlockId(id))), size = get32(bytes, entry(BlockId(id)) + 4);
        EXPECT_EQ(at % BlockAlign, 0u) << id;
        EXPECT_LE(at + size, get32(bytes, entry(BlockId(id + 1)))) << id;
    }
    EXPECT_LE(bytes.size(), ContentImageCapacity);
}

// The stock image's blocks changed one way at a time, or its bytes damaged, and the
// line each gives.
struct Damage {
    const char* what;
    // Each case sets one of the two functions and leaves the other null, which the test loop reads
    // as false.
    std::function<void(std::vector<uint8_t>&)> bytes;  // on the image's bytes
    std::function<void(ContentImage&)> blocks;         // on its blocks, then written
    // Compared as a prefix, so a line may stop before numbers that depend on the stock content, as
    // "header: image size" does.
    const char* line;                                  // after "stock.lgc: "
};

// Some values are picked for the arithmetic they meet. The tune's size FFFFFFF0h would wrap if
// added to its offset in 32 bits: 1000h + FFFFFFF0h gives FF0h, which looks inside the image.
// Bytes FFh 7Fh make glyph column 7FFFh, or 32767. In the sprite image table only the high byte of
// angle 40's word is set, to 07h; with the stock low byte 82h that is 0782h, the 1922 in the line.
// The palette case sets the second component of entry 7 to 64, one over the limit.
const Damage Damages[] = {
    {"a foreign file", [](auto& b) { b[0] = 'P'; }, nullptr,
     "header: not a content image (its first bytes are not \"LGCI\")"},
    {"a newer version", [](auto& b) { b[4] = 2; }, nullptr, "header: version 2; this program reads version 1"},
    {"another block count", [](auto& b) { b[6] = 15; }, nullptr, "header: 15 blocks; version 1 has 16"},
    {"shorter than its header", [](auto& b) { b.resize(100); }, nullptr,
     "header: the file is 100 bytes, shorter than the header (144)"},
    {"truncated", [](auto& b) { b.erase(b.end() - 10, b.end()); }, nullptr, "header: image size"},
    {"bytes after its end", [](auto& b) { b.push_back(0); }, nullptr, "header: image size"},
    {"a block before the blocks", [](auto& b) { put32(b, entry(BlockBanner), 8); }, nullptr,
     "block banner: offset 8 and size 108 lie outside the image"},
    {"a block past the end", [](auto& b) { put32(b, entry(BlockFont), get32(b, 8) - 15); }, nullptr,
     "block font: offset"},
    {"a size past the end", [](auto& b) { put32(b, entry(BlockRadModule) + 4, 0xFFFFFFF0u); }, nullptr,
     "block tune: offset"},
    {"a fixed size changed", nullptr, [](auto& i) { i[BlockBanner].pop_back(); }, "block banner: 107 bytes; it is 108"},
    {"a font over the most", nullptr, [](auto& i) { i[BlockFont].resize((FontColumnsMost + 1) * 16); },
     "block font: 32784 bytes; it is 16 to 32768, a multiple of 16"},
    {"a font of part columns", nullptr, [](auto& i) { i[BlockFont].pop_back(); },
     "block font: 11215 bytes; it is 16 to 32768, a multiple of 16"},
    {"an empty tune", nullptr, [](auto& i) { i[BlockRadModule].clear(); }, "block tune: 0 bytes; it is 1 to 65535"},
    {"widths and glyphs of different counts", nullptr, [](auto& i) { i[BlockTitleTextWidth].pop_back(); },
     "block title text widths: 45 widths for 46 glyphs"},
    {"a glyph outside the font", nullptr,
     [](auto& i) { i[BlockWaveTextFirst][0] = 0xFF, i[BlockWaveTextFirst][1] = 0x7F; },
     "block wave text widths: glyph 0 (columns 32767"},
    {"a glyph of no width", nullptr, [](auto& i) { i[BlockTitleTextWidth][3] = 0; },
     "block title text widths: glyph 3 has no width"},
    {"a text over the most", nullptr,
     [](auto& i) {
         // 2048 glyphs is still an allowed count, so only the width can be refused: 2048 × 9 =
         // 18432 columns against 16384. The widths must be replaced along with the glyphs, or the
         // differing counts would be reported instead.
         i[BlockTitleTextFirst] = formats::content_bytes(std::vector<uint16_t>(TextGlyphsMost, 0));
         i[BlockTitleTextWidth] = std::vector<uint8_t>(TextGlyphsMost, 9);
     },
     "block title text widths: the text is 18432 columns wide, over the most, 16384"},
    {"the blank column outside the font", nullptr, [](auto& i) { i.font_blank_column = 0xFFFF; },
     "header: blank column 65535 is outside the font's"},
    {"a palette over 6 bits", nullptr, [](auto& i) { i[BlockPicture][64000 + 3 * 7 + 1] = 64; },
     "block picture: palette entry 7 has a component over 63"},
    {"a ball of another width", nullptr, [](auto& i) { i[BlockSpriteSizeTable][200] = 18; },
     "block sprite size table: angle 200 has width 18"},
    {"balls past the sheet", nullptr, [](auto& i) { i[BlockSpriteImageTable][2 * 40 + 1] = 0x07; },
     "block sprite image table: angle 40: seven images from offset 1922"},
    {"a damaged tune", nullptr, [](auto& i) { i[BlockRadModule].resize(20); }, "block tune: module:"},
    {"a number with letters", nullptr,
     [](auto& i) {
         // Put straight into the block without going through board.txt, so the check on the image
         // itself has to catch it.
         i[BlockBoardPhone] = {'5', 'X'};
     },
     "block board phone: may hold only digits"},
};

TEST(ContentImage, DamagedImagesAreRefusedWithTheirLine) {
    const ContentImage stock = formats::content_image_read(stock_bytes(), "stock");
    for (const Damage& d : Damages) {
        std::vector<uint8_t> bytes = stock_bytes();
        if (d.bytes) d.bytes(bytes);
        // Block edits go through the writer, which lays out the directory afresh for the new
        // sizes. The refusal then comes from the block's content and not from a stale offset or
        // size.
        if (d.blocks) {
            ContentImage image = stock;
            d.blocks(image);
            bytes = formats::content_image_write(image);
        }
        const std::string error = formats::content_image_error(bytes, "stock.lgc");
        // rfind with position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(error.rfind(std::string("stock.lgc: ") + d.line, 0), 0u) << d.what << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << d.what;
    }
}

// The marker file is written only to learn where the scratch folder is. The named folder is
// emptied on each call, so nothing from an earlier run or case gets compiled.
fs::path folder(const std::string& name) {
    const fs::path dir = fs::path(assettest::scratch_file("content-mark", "")).parent_path() / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// The temporary stream closes at the end of the statement, so the text is on disk before a compile
// reads it. Binary mode keeps the line ends as given.
void put(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// A board's folder: its own sources in, the rest the stock's.
TEST(ContentCompile, BoardFolderTakesItsOwnSourcesAndTheStockRest) {
    const fs::path dir = folder("content-board");
    // The name equals the stock's, so the differences looked for below come from the phone number.
    put(dir / "board.txt", "name LUNA GROVE BBS\nphone 555 0199\n");
    const ContentImage own = formats::content_image_read(compile(dir), "own");
    const ContentImage stock = formats::content_image_read(stock_bytes(), "stock");
    EXPECT_EQ(std::string(own[BlockBoardPhone].begin(), own[BlockBoardPhone].end()), "555 0199");
    EXPECT_NE(own[BlockEndPage], stock[BlockEndPage]);
    EXPECT_NE(own[BlockWaveTextFirst], stock[BlockWaveTextFirst]);  // {PHONE} in the wave text
    EXPECT_EQ(own[BlockPicture], stock[BlockPicture]);
    EXPECT_EQ(own[BlockRadModule], stock[BlockRadModule]);
}

// A board reached by its contact alone has no number: the contact went into the end page
// and the texts, and the image keeps an empty number.
TEST(ContentCompile, BoardWithAContactAloneCompiles) {
    const fs::path dir = folder("content-contact");
    put(dir / "board.txt", "name MOON BBS\ncontact telnet bbs.example.net:2323\n");
    put(dir / "wave.txt", "CALL {CONTACT}\n");
    const ContentImage own = formats::content_image_read(compile(dir), "own");
    EXPECT_TRUE(own[BlockBoardPhone].empty());
    const std::vector<uint8_t>& page = own[BlockEndPage];
    std::string call_row;
    // The page is 80 cells a row, each a character byte followed by its attribute, so 2 * (80 + c)
    // picks the characters of row 1.
    for (int c = 0; c < 80; ++c) call_row.push_back(static_cast<char>(page[2 * (80 + c)]));
    // The contact has 27 characters and stands centred: (80 - 27) / 2 gives column 26.
    EXPECT_EQ(call_row.substr(26, 27), "telnet bbs.example.net:2323");
    // "CALL " and the contact make 32 glyphs, or 64 bytes; the line feed that ends wave.txt adds
    // none.
    EXPECT_EQ(own[BlockWaveTextFirst].size(), 2u * std::string("CALL telnet bbs.example.net:2323").size());
}

// The kit's lines come through as they are; the image's own limits are said of the source.
TEST(ContentCompile, RefusalsAreTheKitsLines) {
    // 2048 + 52 gives the 2100 characters named in the refusal.
    const std::string long_title(TextGlyphsMost + 52, 'A');
    const struct {
        const char* file;
        std::string text;
        std::string line;  // after the folder's path
    } cases[] = {
        {"titel.txt", "HELLO", "/titel.txt: name: is not a content source"},
        {"title.txt", "HELLO ~", "/title.txt: line 1 column 7: character '~' has no glyph in the font"},
        {"title.txt", long_title, "/title.txt: end: text has 2100 characters, more than 2048"},
    };
    for (const auto& c : cases) {
        // Emptied for every case, or titel.txt from the first would still be there to be refused
        // in the later ones.
        const fs::path dir = folder("content-refused");
        put(dir / c.file, c.text);
        std::string error;
        EXPECT_FALSE(assettools::content_compile(dir, Assets, error));
        EXPECT_EQ(error.rfind(dir.string() + c.line, 0), 0u) << c.file << ": " << error;
    }
    std::string error;
    // folder() creates only the parent, so "none" does not exist. A missing folder has to be
    // refused and not filled up from the stock sources.
    EXPECT_FALSE(assettools::content_compile(folder("content-absent") / "none", Assets, error));
    EXPECT_NE(error.find("/none: no such file or folder"), std::string::npos) << error;
}

}  // namespace
