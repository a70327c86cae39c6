#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "tools/dospack/dos_pack.h"

namespace {

using dospack::dos_image_read;
using dospack::dos_image_read_end;
using dospack::dos_pack;
using dospack::dos_unpack;
using dospack::DosImage;
using dospack::DosPackError;

uint16_t word_at(const std::vector<uint8_t>& b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void put_word(std::vector<uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}

// An MZ file as the DOS build links one: a 32-byte header, no relocations.
std::vector<uint8_t> mz(const std::vector<uint8_t>& image, uint16_t extra = 0x100) {
    std::vector<uint8_t> exe(32 + image.size(), 0);
    std::copy(image.begin(), image.end(), exe.begin() + 32);
    exe[0] = 'M';
    exe[1] = 'Z';
    put_word(exe, 2, exe.size() % 512);
    put_word(exe, 4, (exe.size() + 511) / 512);
    put_word(exe, 8, 2);
    put_word(exe, 10, extra);
    put_word(exe, 12, extra);
    put_word(exe, 14, 0x0123);  // SS
    put_word(exe, 16, 0x2000);  // SP
    put_word(exe, 20, 0x0042);  // IP
    put_word(exe, 22, 0x0001);  // CS
    put_word(exe, 24, 0x1C);
    return exe;
}

std::vector<uint8_t> random_bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(n);
    for (auto& x : b) x = uint8_t(rng());
    return b;
}
std::vector<uint8_t> joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<uint8_t> slice(const std::vector<uint8_t>& b, std::size_t from, std::size_t n) {
    return {b.begin() + long(from), b.begin() + long(from + n)};
}

struct ImageCase {
    const char* name;
    std::vector<uint8_t> image;
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

std::vector<ImageCase> image_cases() {
    const auto r120k = random_bytes(120000, 1);
    std::vector<uint8_t> text;
    for (int i = 0; text.size() < 150000; ++i) {
        const std::string line = "line " + std::to_string(i * 7919 % 1000) + " of the board's text\r\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    return {
        {"one_byte", {0x5A}},
        {"two_equal_bytes_then_a_repeat", std::vector<uint8_t>(40, 0x11)},
        // Repeats from 2 and 3 bytes back, nearer than a double word.
        {"short_periods", joined({{9, 8},
                                  std::vector<uint8_t>(300, 7),
                                  {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3},
                                  random_bytes(5, 7),
                                  {4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4, 5, 4}})},
        {"a_byte_then_a_long_repeat_of_another", joined({{1, 2}, std::vector<uint8_t>(1000, 3)})},
        // Over 64 KB of one byte: the output offset is re-based many times.
        {"zeros_past_64k", std::vector<uint8_t>(150000, 0)},
        // No match at all: literal runs longer than 255, the input offset re-based.
        {"random_past_64k", random_bytes(100001, 2)},
        // Matches reaching further back than the output offset, after a re-base.
        {"far_repeat_after_rebase", joined({r120k, slice(r120k, 60000, 10000)})},
        // A repeat almost 64 KB back (the longest distance the stream takes) and one
        // just past it, which must become literals.
        {"distance_limits", joined({slice(r120k, 0, 300), random_bytes(65534 - 300, 3), slice(r120k, 0, 300),
                                    random_bytes(65535 - 300, 4), slice(r120k, 0, 300)})},
        {"text_with_short_matches", text},
        {"odd_length_runs", joined({random_bytes(7, 5), std::vector<uint8_t>(9, 1), random_bytes(13, 6),
                                    random_bytes(7, 5), std::vector<uint8_t>(11, 1)})},
    };
}

class PackedImage : public testing::TestWithParam<ImageCase> {};

// The reference unpacker follows the stub's own steps, 16-bit offsets and segments,
// with double words on a 386 and words before it.
TEST_P(PackedImage, UnpacksToTheSameImageEntryAndMemory) {
    const auto exe = mz(GetParam().image);
    const auto packed = dos_pack(exe);
    const DosImage original = dos_image_read(exe), back = dos_unpack(packed);
    EXPECT_EQ(back.image, original.image);
    EXPECT_EQ(dos_unpack(packed, dospack::UnpackCpu::I8086).image, original.image);
    EXPECT_EQ(back.ip, original.ip);
    EXPECT_EQ(back.cs, original.cs);
    EXPECT_EQ(back.sp, original.sp);
    EXPECT_EQ(back.ss, original.ss);
    EXPECT_GE(back.min_extra, original.min_extra);
    EXPECT_GE(back.max_extra, original.max_extra);
    // The packed header: no relocations, entry at the stub, file sizes as written.
    EXPECT_EQ(word_at(packed, 6), 0);
    EXPECT_EQ(word_at(packed, 20), 0);
    EXPECT_EQ(word_at(packed, 22), 0);
    const std::size_t pages = word_at(packed, 4), last = word_at(packed, 2);
    EXPECT_EQ((pages - 1) * 512 + (last ? last : 512), packed.size());
}

INSTANTIATE_TEST_SUITE_P(Images, PackedImage, testing::ValuesIn(image_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// An image as the DOS link ends one: code, the content slot's mark, then the slot,
// last, holding an image of `held` bytes (magic, size at 8) and zeros to its end.
struct Slotted {
    std::vector<uint8_t> image;
    std::size_t mark, slot, held;
};

Slotted slotted(std::size_t code, std::size_t held, std::size_t slot_size) {
    Slotted s{random_bytes(code, 21), code, 0, held};
    const std::string mark = "LUNAGROVE SLOT";
    s.image.insert(s.image.end(), mark.begin(), mark.end());
    s.image.resize(s.image.size() + 10, 0);
    s.image[s.mark + 14] = 1;
    s.slot = (s.image.size() + 15) / 16 * 16;
    put_word(s.image, s.mark + 16, s.slot - s.mark);
    put_word(s.image, s.mark + 20, slot_size);
    put_word(s.image, s.mark + 22, slot_size >> 16);
    s.image.resize(s.slot, 0);
    auto content = joined({{'L', 'G', 'C', 'I', 1, 0, 16, 0}, {0, 0, 0, 0}, random_bytes(held - 12, 22)});
    put_word(content, 8, held);
    put_word(content, 10, held >> 16);
    s.image.insert(s.image.end(), content.begin(), content.end());
    s.image.resize((s.slot + slot_size + 15) / 16 * 16, 0);
    return s;
}

TEST(DosImageReadEnd, EndsAtTheSlotsImageOnlyWhereTheSlotEndsTheImage) {
    const struct {
        const char* what;
        void (*change)(Slotted&);
        bool whole;  // else up to the held image's end
    } cases[] = {
        {"the slot last", [](Slotted&) {}, false},
        {"a slot of odd size, then the paragraph's padding", [](Slotted& s) { put_word(s.image, s.mark + 20, 19999); },
         false},
        {"data after the slot", [](Slotted& s) { s.image.resize(s.image.size() + 32, 0x77); }, true},
        {"two marks", [](Slotted& s) { std::copy_n(s.image.begin() + long(s.mark), 14, s.image.begin() + 100); }, true},
        {"a mark of another form", [](Slotted& s) { s.image[s.mark + 14] = 2; }, true},
        {"no image in the slot", [](Slotted& s) { s.image[s.slot] = 'X'; }, true},
        {"a slot past the image", [](Slotted& s) { put_word(s.image, s.mark + 22, 0x10); }, true},
        {"a held size past the slot", [](Slotted& s) { put_word(s.image, s.slot + 10, 0x10); }, true},
        {"no mark", [](Slotted& s) { s.image[s.mark] = 'l'; }, true},
    };
    for (const auto& c : cases) {
        Slotted s = slotted(3000, 5000, 20000);
        c.change(s);
        EXPECT_EQ(dos_image_read_end(s.image), c.whole ? s.image.size() : s.slot + s.held) << c.what;
    }
    // A nonzero byte after the held image is kept, and every byte before it.
    Slotted s = slotted(3000, 5000, 20000);
    s.image[s.slot + 9000] = 0x55;
    EXPECT_EQ(dos_image_read_end(s.image), s.slot + 9001);
}

// The slot's zero bytes after its image are neither stored nor unpacked, but the
// memory is still the program's; a full slot is kept whole.
TEST(DosPack, LeavesTheSlotsUnreadBytesOutAndKeepsTheirMemory) {
    for (const std::size_t held : {std::size_t(5000), std::size_t(150000)}) {
        SCOPED_TRACE(held);
        const Slotted s = slotted(30000, held, 150000);
        const auto exe = mz(s.image);
        const auto packed = dos_pack(exe);
        const DosImage back = dos_unpack(packed), original = dos_image_read(exe);
        ASSERT_EQ(back.image.size(), s.slot + held);
        EXPECT_TRUE(std::equal(back.image.begin(), back.image.end(), s.image.begin()));
        EXPECT_GE((back.image.size() + 15) / 16 * 16 + back.min_extra * 16u, s.image.size() + original.min_extra * 16u);
    }
}

TEST(DosPack, PacksTheSameInputToTheSameBytes) {
    const auto exe = mz(random_bytes(5000, 9));
    EXPECT_EQ(dos_pack(exe), dos_pack(exe));
}

TEST(DosPack, KeepsAProgramThatAsksForAllMemoryAskingForAll) {
    auto exe = mz(std::vector<uint8_t>(3000, 7));
    put_word(exe, 12, 0xFFFF);
    const auto packed = dos_pack(exe);
    EXPECT_EQ(word_at(packed, 12), 0xFFFF);
}

TEST(DosPack, RefusesWhatItCannotPack) {
    const auto good = mz(std::vector<uint8_t>(100, 1));
    auto relocated = good;
    put_word(relocated, 6, 1);
    auto cut = good;
    cut.resize(good.size() - 10);
    auto not_mz = good;
    not_mz[0] = 'X';
    auto empty = mz({});
    for (const auto& bad : {relocated, cut, not_mz, empty, std::vector<uint8_t>(10, 'M')})
        EXPECT_THROW(dos_pack(bad), DosPackError);
}

TEST(DosUnpack, RefusesAnExecutableItDidNotPack) {
    EXPECT_THROW(dos_unpack(mz(random_bytes(2000, 11))), DosPackError);
    auto packed = dos_pack(mz(random_bytes(2000, 11)));
    packed[32 + 20] ^= 0xFF;  // a byte of the stub's code
    EXPECT_THROW(dos_unpack(packed), DosPackError);
}

std::vector<uint8_t> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The DOS build's own programs: the packed file unpacks to the linked one's image.
// LUNAGROVE_DOS_BUILD names the build folder (tests/dos sets it).
TEST(DosBuild, PackedExecutablesUnpackToTheLinkedImages) {
    const char* dir = std::getenv("LUNAGROVE_DOS_BUILD");
    if (!dir) GTEST_SKIP() << "LUNAGROVE_DOS_BUILD not set";
    for (const std::string name : {"LUNAGRV.EXE", "LUNATUNE.EXE"}) {
        SCOPED_TRACE(name);
        const DosImage linked = dos_image_read(read_file(std::string(dir) + "/unpacked/" + name));
        const auto packed = read_file(std::string(dir) + "/" + name);
        const DosImage back = dos_unpack(packed);
        // Up to the content slot's image; the slot's zeros after it are memory only.
        ASSERT_EQ(back.image.size(), dos_image_read_end(linked.image));
        EXPECT_TRUE(std::equal(back.image.begin(), back.image.end(), linked.image.begin()));
        EXPECT_TRUE(std::all_of(linked.image.begin() + long(back.image.size()), linked.image.end(),
                                [](uint8_t b) { return b == 0; }));
        EXPECT_GE((back.image.size() + 15) / 16 * 16 + back.min_extra * 16u,
                  linked.image.size() + linked.min_extra * 16u);
        EXPECT_EQ(back.ip, linked.ip);
        EXPECT_EQ(back.ss, linked.ss);
        EXPECT_EQ(back.sp, linked.sp);
        EXPECT_GE(back.min_extra, linked.min_extra);
        EXPECT_EQ(packed, dos_pack(read_file(std::string(dir) + "/unpacked/" + name)));
    }
}

}  // namespace
