// The reference unpacker: the stub's steps on a model of real-mode memory, so that a
// stream the stub would decode wrongly (an offset that wraps, a source below the image,
// output over the unread stream) fails here too.
#include <algorithm>
#include <cstring>

#include "tools/dospack/dos_pack.h"
#include "tools/dospack/unpack_stub.h"

namespace dospack {

namespace {

// A low load segment, so that sources below ES:0 are tried near the bottom of memory.
constexpr uint32_t LoadSeg = 0x0060;

struct Machine {
    std::vector<uint8_t> mem = std::vector<uint8_t>(0x100000, 0);
    uint16_t ds = 0, si = 0, es = 0, di = 0;
    uint32_t out_begin = 0, out_end = 0;  // the output may not reach the stub's stack

    static uint32_t linear(uint16_t seg, uint16_t off) { return uint32_t(seg) * 16 + off; }
    uint8_t lodsb() { return mem.at(linear(ds, si++)); }
    uint16_t lodsw() {
        const uint8_t lo = lodsb();
        return uint16_t(lo | lodsb() << 8);
    }
    void store(uint8_t b) {
        const uint32_t at = linear(es, di++);
        if (at < out_begin || at >= out_end) throw DosPackError("the stream writes outside the image");
        mem[at] = b;
    }
    // rep movsw (unit 2) or rep movsd (unit 4) from ES:SI: each unit is read whole
    // before it is written. The exact copy ends with one movsb for an odd length
    // (unit 2 only); the fast path's copies one unit more instead and takes DI back
    // over the bytes past the match.
    void copy_units(uint16_t off, unsigned n, unsigned unit, bool exact) {
        const unsigned units = exact ? n / unit : (n + unit - 1) / unit;
        for (unsigned k = 0; k < units; ++k) {
            uint8_t bytes[4];
            for (unsigned b = 0; b < unit; ++b) bytes[b] = mem.at(linear(es, off++));
            for (unsigned b = 0; b < unit; ++b) store(bytes[b]);
        }
        if (exact && n % unit) store(mem.at(linear(es, off)));
        if (!exact) di = uint16_t(di - (units * unit - n));
    }
    void copy_from(uint16_t seg, uint16_t off, unsigned n) {
        for (; n; --n) store(mem.at(linear(seg, off++)));
    }
};

uint16_t word_at(const std::vector<uint8_t>& b, std::size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

}  // namespace

DosImage dos_unpack(const std::vector<uint8_t>& packed_exe, UnpackCpu cpu) {
    const DosImage packed = dos_image_read(packed_exe);
    const std::vector<uint8_t>& module = packed.image;
    const auto fields_begin = UnpackStub + StubImagePara, fields_end = UnpackStub + StubFieldsEnd;
    if (packed.ip != 0 || packed.cs != 0 || module.size() < UnpackStubSize ||
        !std::equal(UnpackStub, fields_begin, module.begin()) ||
        !std::equal(fields_end, UnpackStub + UnpackStubSize, module.begin() + (fields_end - UnpackStub)))
        throw DosPackError("not a packed executable");
    const uint16_t image_para = word_at(module, StubImagePara), stream_para = word_at(module, StubStreamPara);
    if (image_para * 16u != module.size() || stream_para >= image_para || packed.ss < image_para)
        throw DosPackError("the packed executable's layout does not hold together");

    Machine m;
    std::copy(module.begin(), module.end(), m.mem.begin() + LoadSeg * 16);
    const uint32_t base = LoadSeg + image_para;
    m.out_begin = base * 16;
    m.out_end = (LoadSeg + packed.ss) * 16;  // the stub's stack
    m.ds = uint16_t(LoadSeg + stream_para);
    m.es = uint16_t(base);
    const unsigned match_base = word_at(module, StubMatchBase);
    for (;;) {
        const uint8_t token = m.lodsb();
        const unsigned tl = token >> 4, tm = token & 15;
        const unsigned literals = tl == 15 ? m.lodsb() : tl;
        for (unsigned n = literals; n; --n) m.store(m.lodsb());
        if (tm == 0) continue;
        const unsigned len = tm == 15 ? m.lodsb() : tm + match_base;
        const uint16_t n = m.lodsw();
        if (m.di + n >= 0x10000) {
            const bool fast = tl != 15 && tm != 15;
            m.copy_units(uint16_t(m.di + n), len, fast && cpu == UnpackCpu::I386 ? 4 : 2, !fast);
        } else if (n == 0) {
            break;
        } else if (n == 1) {
            m.ds = uint16_t(m.ds + (m.si >> 4));
            m.si &= 15;
            if (m.di >= 0x8000) {
                const uint16_t paras = uint16_t((m.di - 0x8000) >> 4);
                m.es = uint16_t(m.es + paras);
                m.di = uint16_t(m.di - paras * 16);
            }
        } else {
            const uint32_t d = 0x10000 - uint16_t(m.di + n), k = (d + 15) / 16;
            if (k > m.es) throw DosPackError("a match reaches below the bottom of memory");
            m.copy_from(uint16_t(m.es - k), uint16_t(k * 16 - d), len);
        }
    }
    const uint32_t end = Machine::linear(m.es, m.di);
    DosImage d;
    d.image.assign(m.mem.begin() + base * 16, m.mem.begin() + end);
    d.ip = word_at(module, StubEntryIp);
    d.cs = word_at(module, StubEntryCs);
    d.sp = word_at(module, StubEntrySp);
    d.ss = word_at(module, StubEntrySs);
    // What the packed header leaves beyond the module and the image.
    const uint32_t used = image_para + (uint32_t(d.image.size()) + 15) / 16;
    const uint32_t min_total = image_para + packed.min_extra, max_total = image_para + packed.max_extra;
    d.min_extra = uint16_t(min_total > used ? min_total - used : 0);
    d.max_extra = uint16_t(std::min<uint32_t>(0xFFFF, max_total > used ? max_total - used : 0));
    return d;
}

}  // namespace dospack
