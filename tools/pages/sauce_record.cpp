/*
 * Finds a SAUCE record at the end of a file's bytes and builds one for new art. Reading works
 * backwards from the end: the record, then its comment block, then the EOF character, each moving
 * the art's end nearer the start. Writing lays the fields out in fixed order and width, so a field
 * of another size would shift all that follow it.
 */
#include "tools/pages/sauce_record.h"

#include <cstring>

namespace assettools {
namespace {

constexpr uint8_t Eof = 0x1A;
constexpr size_t CommentLine = 64;

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put_le(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A text field: padded with blanks to its size.
void put_text(std::string& out, const std::string& text, size_t size) {
    // Longer text is cut to the field; the min keeps the padding count from wrapping below zero.
    out += text.substr(0, size);
    out.append(size - std::min(size, text.size()), ' ');
}

}  // namespace

SauceSplit sauce_split(const std::vector<uint8_t>& bytes) {
    SauceSplit split;
    split.art_end = bytes.size();
    if (bytes.size() < SauceSize) return split;
    const uint8_t* r = bytes.data() + bytes.size() - SauceSize;
    if (std::memcmp(r, "SAUCE00", 7) != 0) return split;
    SauceRecord record;
    size_t title_end = 35;
    while (title_end > 0 && (r[7 + title_end - 1] == ' ' || r[7 + title_end - 1] == 0)) --title_end;
    record.title.assign(reinterpret_cast<const char*>(r + 7), title_end);
    record.data_type = r[94];
    record.file_type = r[95];
    record.width = le16(r + 96);
    record.rows = le16(r + 98);
    record.flags = r[105];
    split.record = record;
    split.art_end = bytes.size() - SauceSize;
    // The comment block stands before the record where its count says and its mark is.
    const size_t comments = r[104];
    // Two comments make a block of 5 + 2 * 64 = 133 bytes. The size test below keeps the mark's
    // address inside the buffer when the count is too large for the file.
    const size_t block = 5 + comments * CommentLine;
    if (comments && split.art_end >= block && std::memcmp(bytes.data() + split.art_end - block, "COMNT", 5) == 0)
        split.art_end -= block;
    // Just one EOF character is dropped; an earlier one stays in the art.
    if (split.art_end > 0 && bytes[split.art_end - 1] == Eof) --split.art_end;
    return split;
}

std::string sauce_bytes(const SauceRecord& record, size_t art_size) {
    std::string out(1, static_cast<char>(Eof));
    out += "SAUCE00";
    put_text(out, record.title, 35);
    put_text(out, "", 20);  // author
    put_text(out, "", 20);  // group
    put_text(out, "", 8);   // date: left blank, so the same page gives the same file
    // The size leaves out the EOF character put in front of the record.
    put_le(out, static_cast<uint32_t>(art_size), 4);
    out.push_back(static_cast<char>(record.data_type));
    out.push_back(static_cast<char>(record.file_type));
    put_le(out, record.width, 2);
    put_le(out, record.rows, 2);
    put_le(out, 0, 4);  // TInfo3, TInfo4
    out.push_back(0);   // no comments
    out.push_back(static_cast<char>(record.flags));
    // The font name is filled with nulls, not blanks, and its 22 bytes bring the record to 128.
    std::string font = "IBM VGA";
    font.resize(22, '\0');
    return out + font;
}

}  // namespace assettools
