// The emulated PC's port, memory and BIOS/DOS interface driven by a random program: each
// input is a list of pc:: calls with their arguments.
#include <cstddef>
#include <cstdint>
#include <string>

#include "pc/emu/machine.h"
#include "pc/pc.h"

namespace {

class Stream {
public:
    Stream(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t u8() { return at_ < size_ ? data_[at_++] : 0; }
    uint16_t u16() { return static_cast<uint16_t>(u8() | u8() << 8); }
    // Up to `most` bytes of the input itself, for calls that read a block.
    const uint8_t* block(size_t want, size_t* got) {
        *got = want < size_ - at_ ? want : size_ - at_;
        const uint8_t* p = data_ + at_;
        at_ += *got;
        return p;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

Stream* g_stream = nullptr;
pc::FarPtr g_bios_timer{};
int g_handler_depth = 0;

// A handler as a program would hook it: a few port accesses, then on to the BIOS's own
// handler; an interrupt taken inside it does not chain again.
void handler_chain() {
    pc::in8(0x3DA);
    if (g_handler_depth++ == 0) pc::interrupt_chain(g_bios_timer);
    --g_handler_depth;
}
void handler_eoi() { pc::out8(0x20, 0x20); }
constexpr pc::InterruptHandler kHandlers[] = {handler_chain, handler_eoi};

bool in_vector_table(uint16_t segment, uint16_t offset) { return segment * 16u + offset < 0x400; }

void set_vector(uint8_t vector, pc::FarPtr p) {
    pc::poke16(0, static_cast<uint16_t>(vector * 4), p.offset);
    pc::poke16(0, static_cast<uint16_t>(vector * 4 + 2), p.segment);
}

void call(Stream& s) {
    switch (s.u8() % 24) {
        case 0: pc::in8(s.u16()); break;
        case 1: {
            uint16_t port = s.u16();
            pc::out8(port, s.u8());
            break;
        }
        case 2: pc::in16(s.u16()); break;
        case 3: {
            uint16_t port = s.u16();
            pc::out16(port, s.u16());
            break;
        }
        case 4: {
            uint16_t at = s.u16();
            pc::vram_write8(at, s.u8());
            break;
        }
        case 5: {
            uint16_t at = s.u16();
            uint8_t v = s.u8();
            pc::vram_fill(at, v, s.u16());
            break;
        }
        case 6: {
            uint16_t at = s.u16();
            size_t got = 0;
            const uint8_t* p = s.block(s.u16(), &got);
            pc::vram_copy(at, p, static_cast<uint16_t>(got));
            break;
        }
        case 7: {
            uint16_t seg = s.u16();
            pc::peek8(seg, s.u16());
            break;
        }
        case 8: {
            uint16_t seg = s.u16();
            pc::peek16(seg, s.u16());
            break;
        }
        case 9: {
            // The vector table is changed only through case 10, so that no vector
            // points at a handler that calls itself.
            uint16_t seg = s.u16(), off = s.u16();
            uint8_t v = s.u8();
            if (!in_vector_table(seg, off) && !in_vector_table(seg, static_cast<uint16_t>(off + 1)))
                pc::poke8(seg, off, v);
            break;
        }
        case 10: {
            const uint8_t vector = s.u8() & 1 ? 0x1C : 0x08;
            const uint8_t which = s.u8() % 3;
            if (vector == 0x1C && which == 0) break;  // the BIOS handler calls 1Ch itself
            set_vector(vector, which == 0 ? g_bios_timer : pc::interrupt_entry(kHandlers[which - 1]));
            break;
        }
        case 11: pc::bios_ticks_low(); break;
        case 12: pc::psp_byte(s.u16()); break;
        case 13: pc::flags_read(); break;
        case 14: pc::flags_write(s.u16()); break;
        case 15: pc::disable_interrupts(); break;
        case 16: pc::enable_interrupts(); break;
        case 17: pc::bios_set_mode(s.u8()); break;
        case 18: {
            uint8_t page = s.u8(), row = s.u8();
            pc::bios_set_cursor(page, row, s.u8());
            break;
        }
        case 19: {
            uint8_t row, column;
            pc::bios_get_cursor(s.u8(), &row, &column);
            break;
        }
        case 20: {
            uint8_t page = s.u8(), row = s.u8(), column = s.u8();
            size_t got = 0;
            const uint8_t* cells = s.block(2u * s.u8(), &got);
            pc::bios_write_cells(page, row, column, cells, static_cast<uint16_t>(got / 2));
            break;
        }
        case 21: pc::bios_display_combination(); break;
        case 22:
            if (pc::bios_key_available() || s.u8() & 1) pc::bios_key_wait();
            break;
        case 23: {
            size_t got = 0;
            const uint8_t* p = s.block(s.u8(), &got);
            std::string text(reinterpret_cast<const char*>(p), got);
            text.push_back('$');
            if (s.u8() == 0xFF) pc::dos_exit(s.u8());
            pc::dos_print(text.c_str());
            break;
        }
    }
}

void program() {
    g_bios_timer = {pc::peek16(0, 0x20), pc::peek16(0, 0x22)};
    g_handler_depth = 0;
    while (!g_stream->done()) call(*g_stream);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    emu::Config config;
    config.cpu = static_cast<emu::CpuClass>(data[0] % 3);
    config.video = data[0] & 4 ? emu::VideoCard::ega : emu::VideoCard::vga;
    config.adlib = (data[0] & 8) == 0;
    config.ticks_at_power_on = data[1] * 0x1A5Bu;
    config.time_limit = 50'000'000;  // 50 virtual ms: waits for a key end here
    emu::Machine machine(config);
    machine.on_frame = [](const emu::Frame&) {};       // the frames are drawn as for a host
    machine.on_sound([](const int16_t*, size_t) {});  // and the sound synthesised
    for (size_t i = 2; i + 1 < size && i < 8; i += 2) machine.schedule_key(data[i] * 200'000ull, 0x1C0D);
    Stream stream(data + 2, size - 2);
    g_stream = &stream;
    machine.run(program);
    // What a host does next: the prompt screen and the sound up to now.
    machine.text_cells();
    machine.sound_flush();
    return 0;
}
