/*
 * Turns content blocks into one byte image and back, refusing an image that breaks a rule. Writing
 * lays the blocks out after a header and a directory of offsets and sizes, without checking them
 * against the limits. Reading goes the other way through ImageReader: header first, then each
 * block by its directory entry, then the rules that look inside blocks or compare them. Checks
 * report by throwing, and content_image_error turns those exceptions into a line of text, on which
 * content_image_read bases its own exception.
 */
#include "formats/content_image.h"

#include <cstring>

#include "formats/format_error.h"
#include "formats/rad_file.h"

namespace formats {
namespace {

using namespace content_layout;

// Low byte first, whatever the host's own order: the bytes 34h 12h give 1234h.
uint32_t get16(const uint8_t* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
uint32_t get32(const uint8_t* p) { return get16(p) | get16(p + 2) << 16; }
// Writes into bytes that must already be there; the vector is not grown, so the caller sizes it
// first.
void put16(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

// Indexed by BlockId, so the names must stay in the order of the ids. A missing one would leave a
// null pointer that fail() would then add to a string.
constexpr const char* BlockNames[ContentBlockCount] = {
    "picture",
    "banner",
    "end page",
    "font",
    "title text first columns",
    "title text widths",
    "wave text first columns",
    "wave text widths",
    "wave colour table",
    "sprite sheet",
    "sprite size table",
    "sprite image table",
    "morph tint table",
    "tune",
    "board name",
    "board phone",
};

// The end of a refusal line. A size of 5 against limits 2 to 8 in units of 2 gives "5 bytes; it is
// 2 to 8, a multiple of 2"; equal limits give a single number.
std::string size_rule(BlockId id, uint32_t size) {
    const BlockLimit& l = BlockLimits[id];
    std::string rule = std::to_string(size) + " bytes; it is ";
    rule += l.least == l.most ? std::to_string(l.least) : std::to_string(l.least) + " to " + std::to_string(l.most);
    if (l.unit > 1) rule += ", a multiple of " + std::to_string(l.unit);
    return rule;
}

class ImageReader {
public:
    ImageReader(const std::vector<uint8_t>& bytes, const std::string& name) : bytes_(bytes), name_(name) {}

    // The header comes first because the lines after it index bytes_ directly, and all blocks are
    // copied before the rules that compare one with another. The first broken rule throws, so this
    // order also decides which one is reported.
    ContentImage read() {
        header();
        ContentImage image;
        image.font_blank_column = static_cast<uint16_t>(get16(&bytes_[12]));
        for (int id = 0; id < ContentBlockCount; ++id) image.blocks[id] = block(static_cast<BlockId>(id));
        font(image);
        text(image, BlockTitleTextFirst, BlockTitleTextWidth);
        text(image, BlockWaveTextFirst, BlockWaveTextWidth);
        picture(image[BlockPicture]);
        sprites(image);
        tune(image[BlockRadModule]);
        phone(image[BlockBoardPhone]);
        return image;
    }

private:
    [[noreturn]] void fail(const std::string& place, const std::string& rule) const {
        throw FormatError(name_, place, rule);
    }
    [[noreturn]] void fail(BlockId id, const std::string& rule) const {
        fail(std::string("block ") + BlockNames[id], rule);
    }

    void header() const {
        if (bytes_.size() < BlocksStart)
            fail("header", "the file is " + std::to_string(bytes_.size()) + " bytes, shorter than the header (" +
                               std::to_string(BlocksStart) + ")");
        if (std::memcmp(bytes_.data(), Magic, sizeof Magic) != 0)
            fail("header", "not a content image (its first bytes are not \"LGCI\")");
        if (get16(&bytes_[4]) != Version)
            fail("header", "version " + std::to_string(get16(&bytes_[4])) + "; this program reads version " +
                               std::to_string(Version));
        if (get16(&bytes_[6]) != ContentBlockCount)
            fail("header", std::to_string(get16(&bytes_[6])) + " blocks; version " + std::to_string(Version) + " has " +
                               std::to_string(ContentBlockCount));
        // The stored size must match exactly, so a file cut short or with bytes added at its end
        // is refused here.
        if (get32(&bytes_[8]) != bytes_.size())
            fail("header", "image size " + std::to_string(get32(&bytes_[8])) + " but the file holds " +
                               std::to_string(bytes_.size()) + " bytes");
        if (bytes_.size() > ContentImageCapacity)
            fail("header", "image size " + std::to_string(bytes_.size()) + " is over the most, " +
                               std::to_string(ContentImageCapacity));
    }

    std::vector<uint8_t> block(BlockId id) const {
        const uint8_t* entry = &bytes_[HeaderSize + id * DirectoryEntrySize];
        const uint32_t offset = get32(entry), size = get32(entry + 4);
        const BlockLimit& limit = BlockLimits[id];
        // The order matters: the subtraction would wrap if offset were past the end. Adding
        // instead could wrap too: in a file of 1000 bytes, offset 200 with size FFFFFFF0h sums to
        // 184 in 32 bits and would pass, while 1000 - 200 = 800 refuses it.
        if (offset < BlocksStart || offset > bytes_.size() || size > bytes_.size() - offset)
            fail(id, "offset " + std::to_string(offset) + " and size " + std::to_string(size) +
                         " lie outside the image (" + std::to_string(BlocksStart) + " to " +
                         std::to_string(bytes_.size()) + ")");
        if (size < limit.least || size > limit.most || size % limit.unit != 0) fail(id, size_rule(id, size));
        return {bytes_.begin() + offset, bytes_.begin() + offset + size};
    }

    void font(const ContentImage& image) const {
        // A font column takes 16 bytes, so a block of 160 bytes has 10 columns and the blank
        // column may be 0 to 9.
        const size_t columns = image[BlockFont].size() / 16;
        if (image.font_blank_column >= columns)
            fail("header", "blank column " + std::to_string(image.font_blank_column) + " is outside the font's " +
                               std::to_string(columns) + " columns");
    }

    // The two tables run in parallel: glyph k covers width[k] font columns from first[k]. Their
    // lengths are compared before the loop, which indexes both by the same k.
    void text(const ContentImage& image, BlockId first_id, BlockId width_id) const {
        const std::vector<uint16_t> first = content_words(image[first_id]);
        const std::vector<uint8_t>& width = image[width_id];
        if (first.size() != width.size())
            fail(width_id, std::to_string(width.size()) + " widths for " + std::to_string(first.size()) + " glyphs");
        const uint32_t columns = static_cast<uint32_t>(image[BlockFont].size() / 16);
        uint32_t sum = 0;
        for (size_t k = 0; k < first.size(); ++k) {
            if (width[k] == 0) fail(width_id, "glyph " + std::to_string(k) + " has no width");
            // Ending exactly at the last column is allowed: in a font of 100 columns, a glyph at
            // 95 may be 5 wide but not 6.
            if (first[k] + width[k] > columns)
                fail(width_id, "glyph " + std::to_string(k) + " (columns " + std::to_string(first[k]) + ", " +
                                   std::to_string(width[k]) + " wide) is outside the font's " +
                                   std::to_string(columns) + " columns");
            sum += width[k];
        }
        if (sum > TextColumnsMost)
            fail(width_id, "the text is " + std::to_string(sum) + " columns wide, over the most, " +
                               std::to_string(TextColumnsMost));
    }

    void picture(const std::vector<uint8_t>& block) const {
        // The palette follows 64000 bytes that are not checked here, three components to an entry:
        // byte 64007 belongs to entry 2. The DAC takes 6 bits a component, hence 63.
        for (size_t i = 64000; i < block.size(); ++i)
            if (block[i] > 63)
                fail(BlockPicture, "palette entry " + std::to_string((i - 64000) / 3) + " has a component over 63");
    }

    // Each angle's width and the seven images of that width must lie in the sheet.
    void sprites(const ContentImage& image) const {
        // Both tables are indexed by angle without a bound here, so their block limits must
        // guarantee 256 entries each.
        const std::vector<uint16_t> offsets = content_words(image[BlockSpriteImageTable]);
        for (size_t angle = 0; angle < 256; ++angle) {
            const uint32_t width = image[BlockSpriteSizeTable][angle];
            if (width != 17 && width != 19)
                fail(BlockSpriteSizeTable, "angle " + std::to_string(angle) + " has width " + std::to_string(width) +
                                               "; the balls are 17 or 19 wide");
            // An image takes width * (width - 3) bytes: 17 * 14 = 238 or 19 * 16 = 304, so seven
            // take 1666 or 2128. The sum is made in 32 bits, so a large 16-bit offset cannot wrap
            // past the test.
            if (offsets[angle] + 7 * width * (width - 3) > SpriteSheetSize)
                fail(BlockSpriteImageTable, "angle " + std::to_string(angle) + ": seven images from offset " +
                                                std::to_string(offsets[angle]) + " pass the sheet's end");
        }
    }

    // A refusal comes as the module validator's RadError (see content_image_error).
    void tune(const std::vector<uint8_t>& block) const { rad_read(block); }

    void phone(const std::vector<uint8_t>& block) const {
        for (uint8_t c : block)
            if (!((c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-' || c == '(' || c == ')'))
                fail(BlockBoardPhone, "may hold only digits, blanks and + - ( )");
    }

    // References, not copies: the bytes and the name must outlive the reader, which is why it is
    // used only as a temporary within one call.
    const std::vector<uint8_t>& bytes_;
    const std::string& name_;
};

}  // namespace

std::vector<uint8_t> content_image_write(const ContentImage& image) {
    uint32_t size = BlocksStart;
    // Must step exactly as the loop below does, aligning before each block and not after the last,
    // or the blocks would not fit the buffer. The gaps keep the zeros the buffer is filled with.
    for (const auto& block : image.blocks) size = align_up(size) + static_cast<uint32_t>(block.size());
    std::vector<uint8_t> out(size, 0);
    std::memcpy(out.data(), Magic, sizeof Magic);
    put16(out, 4, Version);
    put16(out, 6, ContentBlockCount);
    put32(out, 8, size);
    put16(out, 12, image.font_blank_column);
    uint32_t at = BlocksStart;
    for (int id = 0; id < ContentBlockCount; ++id) {
        const std::vector<uint8_t>& block = image.blocks[id];
        at = align_up(at);
        put32(out, HeaderSize + id * DirectoryEntrySize, at);
        put32(out, HeaderSize + id * DirectoryEntrySize + 4, static_cast<uint32_t>(block.size()));
        // An empty block still gets its directory entry, but if it comes last, at may equal
        // out.size(), where out[at] does not exist.
        if (!block.empty()) std::memcpy(&out[at], block.data(), block.size());
        at += static_cast<uint32_t>(block.size());
    }
    return out;
}

// The one place that catches, so that the web page, which lets only the functions it
// names catch (web/web_targets.cmake), can check an image too.
std::string content_image_error(const std::vector<uint8_t>& bytes, const std::string& name) {
    // The blocks read are dropped; only whether reading throws counts. A FormatError already
    // carries the file's name, while a RadError knows only the module, so name and block are put
    // before it. Other exceptions, such as running out of memory, pass through.
    try {
        ImageReader(bytes, name).read();
    } catch (const FormatError& e) {
        return e.what();
    } catch (const RadError& e) {
        return name + ": block tune: " + e.describe("module");
    }
    return {};
}

ContentImage content_image_read(const std::vector<uint8_t>& bytes, const std::string& name) {
    // The image is read twice, once for the verdict and once for the blocks, which keeps the
    // catching in content_image_error.
    const std::string error = content_image_error(bytes, name);
    if (!error.empty()) throw ContentImageError(error);
    return ImageReader(bytes, name).read();
}

const char* content_block_name(BlockId id) { return BlockNames[id]; }

// Low byte first; an odd last byte is dropped, so 5 bytes give 2 words.
std::vector<uint16_t> content_words(const std::vector<uint8_t>& block) {
    std::vector<uint16_t> words(block.size() / 2);
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(get16(&block[2 * i]));
    return words;
}

// The inverse of content_words for blocks of even length.
std::vector<uint8_t> content_bytes(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes(words.size() * 2);
    for (size_t i = 0; i < words.size(); ++i) put16(bytes, 2 * i, words[i]);
    return bytes;
}

}  // namespace formats
