#include "tools/dospack/dos_pack.h"

#include <lz4.h>
#include <lz4hc.h>

#include <algorithm>
#include <string>
#include <utility>

#include "formats/content_image.h"
#include "tools/dospack/slot_mark.h"
#include "tools/dospack/unpack_stub.h"

namespace dospack {

namespace {

constexpr std::size_t HeaderSize = 32;
// Interrupts stay enabled while the stub unpacks: their handlers share its stack.
constexpr std::size_t StubStackBytes = 512;
// Matches up to this length go as literals: a short match saves a byte or two of the
// stream, and every run costs the stub about 15 instructions. The shortest match kept
// is token nibble m = 1.
constexpr std::size_t MergeMax = 5;
constexpr unsigned TokenMost = 14, TokenExplicit = 15;
constexpr std::size_t MinDistance = 4;       // a double word never overlaps its bytes
constexpr std::size_t MaxDistance = 0xFFFE;  // N = 0 and N = 1 are markers
constexpr uint16_t WordEnd = 0, WordRebase = 1;
// Neither offset may run past 64 KB within one stretch between two re-bases.
constexpr unsigned OffsetRoom = 0xFFF0;

uint16_t word_at(const std::vector<uint8_t>& b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
void put_word(std::vector<uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
uint32_t long_at(const std::vector<uint8_t>& b, std::size_t at) {
    return word_at(b, at) | uint32_t(word_at(b, at + 2)) << 16;
}
std::size_t paragraphs(std::size_t bytes) { return (bytes + 15) / 16; }

// An MZ header's fields, as words.
enum HeaderField : std::size_t {
    MzLastPage = 2,
    MzPages = 4,
    MzRelocations = 6,
    MzHeaderParas = 8,
    MzMinExtra = 10,
    MzMaxExtra = 12,
    MzSs = 14,
    MzSp = 16,
    MzIp = 20,
    MzCs = 22,
    MzRelocTable = 24,
};

// One LZ4 sequence: literals from the image, then a match `distance` bytes back.
struct Run {
    std::size_t literal_pos, literal_len, match_len, distance;
};

std::vector<Run> lz4_runs(const std::vector<uint8_t>& image) {
    std::vector<char> block(LZ4_compressBound(int(image.size())));
    const int size = LZ4_compress_HC(reinterpret_cast<const char*>(image.data()), block.data(), int(image.size()),
                                     int(block.size()), LZ4HC_CLEVEL_MAX);
    if (size <= 0) throw DosPackError("LZ4HC could not compress the image");
    std::vector<char> check(image.size());
    if (LZ4_decompress_safe(block.data(), check.data(), size, int(check.size())) != int(image.size()) ||
        !std::equal(check.begin(), check.end(), reinterpret_cast<const char*>(image.data())))
        throw DosPackError("LZ4HC's block does not decode to the image");

    const auto* p = reinterpret_cast<const uint8_t*>(block.data());
    const auto* end = p + size;
    auto length = [&](std::size_t n) {
        if (n == 15)
            for (uint8_t b = 255; b == 255;) n += (b = *p++);
        return n;
    };
    std::vector<Run> runs;
    std::size_t pos = 0;
    while (p < end) {
        const uint8_t token = *p++;
        Run run{pos, length(token >> 4), 0, 0};
        p += run.literal_len;
        pos += run.literal_len;
        if (p < end) {
            run.distance = std::size_t(p[0] | p[1] << 8);
            p += 2;
            run.match_len = length(token & 15) + 4;
            pos += run.match_len;
        }
        runs.push_back(run);
    }
    return runs;
}

// The longest repeat of the bytes at `pos` (at most `len`) from a distance the stream
// can take, tried at the distances that repeat a short pattern (a stretch of zeros
// repeats from 4 back) and at the longest one.
std::pair<std::size_t, std::size_t> near_match(const std::vector<uint8_t>& image, std::size_t pos, std::size_t len) {
    std::pair<std::size_t, std::size_t> best{0, 0};  // length, distance
    auto try_distance = [&](std::size_t d) {
        if (d > pos) return;
        std::size_t k = 0;
        while (k < len && image[pos + k] == image[pos + k - d]) ++k;
        if (k > best.first) best = {k, d};
    };
    for (std::size_t d = MinDistance; d <= 16; ++d) try_distance(d);
    for (std::size_t d = 32; d <= 256; d *= 2) try_distance(d);
    try_distance(MaxDistance);
    return best;
}

// Short matches become literals, neighbouring literals join. A match from nearer than
// 4 bytes back (the stub copies double words) or from further back than the stream
// reaches (LZ4's 65535, one more than N = 1 leaves) is found again at a distance the
// stub takes, where it can, after literals where it cannot.
std::vector<Run> runs_for_stub(const std::vector<Run>& lz4, const std::vector<uint8_t>& image) {
    std::vector<Run> out;
    Run open{0, 0, 0, 0};
    auto match = [&](std::size_t pos, std::size_t len, std::size_t distance) {
        if (len <= MergeMax) {
            open.literal_len += len;
            return;
        }
        open.match_len = len;
        open.distance = distance;
        out.push_back(open);
        open = Run{pos + len, 0, 0, 0};
    };
    for (Run r : lz4) {
        open.literal_len += r.literal_len;
        std::size_t match_pos = r.literal_pos + r.literal_len;
        if (r.match_len == 0) continue;
        if (r.distance >= MinDistance && r.distance <= MaxDistance) {
            match(match_pos, r.match_len, r.distance);
            continue;
        }
        for (std::size_t end = match_pos + r.match_len; match_pos < end;) {
            const auto [len, distance] = near_match(image, match_pos, end - match_pos);
            if (len > MergeMax) {
                match(match_pos, len, distance);
                match_pos += len;
            } else {
                ++open.literal_len;
                ++match_pos;
            }
        }
    }
    if (open.literal_len > 0) out.push_back(open);
    return out;
}

// Writes the stream and follows SI and DI as the stub moves them, re-basing both
// before either could run past 64 KB.
class StreamWriter {
public:
    explicit StreamWriter(const std::vector<uint8_t>& image) : image_(image) {}

    void run(const Run& r) {
        std::size_t lit = r.literal_pos, lit_left = r.literal_len, match_left = r.match_len;
        do {
            const std::size_t l = std::min<std::size_t>(lit_left, 255);
            const std::size_t m = l == lit_left ? std::min<std::size_t>(match_left, 255) : 0;
            piece(lit, l, m, r.distance);
            lit += l;
            lit_left -= l;
            match_left -= m;
        } while (lit_left > 0 || match_left > 0);
    }

    std::vector<uint8_t> finish() {
        marker(WordEnd);
        return std::move(out_);
    }

private:
    // A token, L when it does not fit the token, the literals, M when it does not
    // fit, N.
    void piece(std::size_t lit, std::size_t l, std::size_t m, std::size_t distance) {
        const unsigned tl = l <= TokenMost ? unsigned(l) : TokenExplicit;
        const unsigned tm = m == 0                                      ? 0
                            : m > MergeMax && m - MergeMax <= TokenMost ? unsigned(m - MergeMax)
                                                                        : TokenExplicit;
        const std::size_t stream_bytes = 1 + (tl == TokenExplicit) + l + (m ? 2 + (tm == TokenExplicit) : 0);
        if (si_ + stream_bytes > OffsetRoom || di_ + l + m > OffsetRoom) rebase();
        out_.push_back(uint8_t(tl << 4 | tm));
        if (tl == TokenExplicit) out_.push_back(uint8_t(l));
        out_.insert(out_.end(), image_.begin() + long(lit), image_.begin() + long(lit + l));
        if (m) {
            if (tm == TokenExplicit) out_.push_back(uint8_t(m));
            const auto n = uint16_t(0x10000 - distance);
            out_.push_back(uint8_t(n));
            out_.push_back(uint8_t(n >> 8));
        }
        si_ += stream_bytes;
        di_ += l + m;
    }
    // A match token without literals, then the marker's N.
    void marker(uint16_t w) {
        out_.insert(out_.end(), {0x01, uint8_t(w), uint8_t(w >> 8)});
        si_ += 3;
    }
    void rebase() {
        marker(WordRebase);
        si_ &= 15;
        if (di_ >= 0x8000) di_ = 0x8000 | (di_ & 15);
    }

    const std::vector<uint8_t>& image_;
    std::vector<uint8_t> out_;
    std::size_t si_ = 0, di_ = 0;
};

}  // namespace

std::size_t dos_image_read_end(const std::vector<uint8_t>& image) {
    const SlotPlace place = slot_find(image);
    if (place.found != SlotFound::Yes) return image.size();
    const std::size_t slot = place.offset, size = place.size;
    // The slot must be the image's end (but for the alignment) and hold an image.
    if (paragraphs(slot + size) != paragraphs(image.size()) || size < content_layout::HeaderSize ||
        !std::equal(content_layout::Magic, content_layout::Magic + 4, image.begin() + long(slot)))
        return image.size();
    const std::size_t held = std::min<std::size_t>(long_at(image, slot + ContentSizeAt), size);
    std::size_t end = image.size();
    while (end > slot + held && image[end - 1] == 0) --end;
    return end;
}

DosImage dos_image_read(const std::vector<uint8_t>& exe) {
    if (exe.size() < HeaderSize || !((exe[0] == 'M' && exe[1] == 'Z') || (exe[0] == 'Z' && exe[1] == 'M')))
        throw DosPackError("not an MZ executable");
    if (word_at(exe, MzRelocations) != 0)
        throw DosPackError("the executable has relocations, which the stub does not apply");
    const std::size_t header = std::size_t(word_at(exe, MzHeaderParas)) * 16;
    const std::size_t pages = word_at(exe, MzPages), last = word_at(exe, MzLastPage);
    const std::size_t file_size = last ? (pages - 1) * 512 + last : pages * 512;
    if (pages == 0 || header < HeaderSize || file_size < header || file_size > exe.size())
        throw DosPackError("the MZ header's sizes do not fit the file");
    DosImage d;
    d.image.assign(exe.begin() + long(header), exe.begin() + long(file_size));
    d.ip = word_at(exe, MzIp);
    d.cs = word_at(exe, MzCs);
    d.sp = word_at(exe, MzSp);
    d.ss = word_at(exe, MzSs);
    d.min_extra = word_at(exe, MzMinExtra);
    d.max_extra = word_at(exe, MzMaxExtra);
    return d;
}

std::vector<uint8_t> dos_pack(const std::vector<uint8_t>& unpacked_exe) {
    const DosImage d = dos_image_read(unpacked_exe);
    if (d.image.empty()) throw DosPackError("the executable's image is empty");
    const std::vector<uint8_t> read(d.image.begin(), d.image.begin() + long(dos_image_read_end(d.image)));
    StreamWriter writer(read);
    for (const Run& r : runs_for_stub(lz4_runs(read), read)) writer.run(r);
    const std::vector<uint8_t> stream = writer.finish();

    // The module is the stub and the stream; the image goes above it, the stub's stack
    // above that.
    const std::size_t stub_paras = paragraphs(UnpackStubSize);
    const std::size_t module_paras = stub_paras + paragraphs(stream.size());
    // A match of the stub's fast path may write up to 3 bytes past its end.
    const std::size_t image_paras = std::max(paragraphs(d.image.size()), paragraphs(read.size() + 3));
    const std::size_t stack_para = module_paras + image_paras;
    const std::size_t need = std::max(stack_para + d.min_extra, stack_para + (StubTableBytes + StubStackBytes) / 16);
    const std::size_t want = d.max_extra == 0xFFFF ? 0xFFFF + module_paras : stack_para + d.max_extra;
    if (need > 0xA000)
        throw DosPackError("the image is too large to pack: " + std::to_string(d.image.size()) + " bytes");

    std::vector<uint8_t> exe(HeaderSize + module_paras * 16, 0);
    const std::size_t file_size = exe.size();
    exe[0] = 'M';
    exe[1] = 'Z';
    put_word(exe, MzLastPage, file_size % 512);
    put_word(exe, MzPages, (file_size + 511) / 512);
    put_word(exe, MzHeaderParas, HeaderSize / 16);
    put_word(exe, MzMinExtra, need - module_paras);
    put_word(exe, MzMaxExtra, std::min<std::size_t>(0xFFFF, std::max(need, want) - module_paras));
    put_word(exe, MzSs, stack_para);
    put_word(exe, MzSp, StubTableBytes + StubStackBytes);
    put_word(exe, MzRelocTable, 0x1C);

    std::copy(UnpackStub, UnpackStub + UnpackStubSize, exe.begin() + HeaderSize);
    const std::size_t s = HeaderSize;
    put_word(exe, s + StubImagePara, module_paras);
    put_word(exe, s + StubStreamPara, stub_paras);
    put_word(exe, s + StubEntryIp, d.ip);
    put_word(exe, s + StubEntryCs, d.cs);
    put_word(exe, s + StubEntrySp, d.sp);
    put_word(exe, s + StubEntrySs, d.ss);
    put_word(exe, s + StubMatchBase, MergeMax);
    std::copy(stream.begin(), stream.end(), exe.begin() + long(s + stub_paras * 16));

    const DosImage back = dos_unpack(exe), back_8086 = dos_unpack(exe, UnpackCpu::I8086);
    if (back.image != read || back_8086.image != read || back.ip != d.ip || back.cs != d.cs || back.sp != d.sp ||
        back.ss != d.ss)
        throw DosPackError("the packed stream does not unpack to the image");
    return exe;
}

}  // namespace dospack
