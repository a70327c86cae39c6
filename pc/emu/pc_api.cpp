// pc/pc.h for the native build: every call acts on the machine bound to the calling
// thread, runs the due events first and charges its virtual time after.
#include "pc/pc.h"

#include "pc/emu/machine_impl.h"

namespace {

using emu::Machine;

// enter() / leave() around one access of the given cost.
template <typename F>
auto access(emu::Nanos cost, F&& f) {
    Machine::Impl& m = emu::bound();
    m.enter();
    if constexpr (std::is_void_v<decltype(f(m))>) {
        f(m);
        m.leave(cost);
    } else {
        auto result = f(m);
        m.leave(cost);
        return result;
    }
}

// A block of `count` elements costing `cost` each; element i starts at the block's
// start plus i * cost. An interrupt that comes due inside is taken between the last
// element that starts before its time and the next, as on a string instruction.
// `run(m, first, n)` does elements first .. first + n - 1.
template <typename F>
void block_access(emu::Nanos cost, uint32_t count, F&& run) {
    Machine::Impl& m = emu::bound();
    m.enter();
    uint32_t done = 0;
    for (;;) {
        uint32_t n = count - done;
        const emu::Nanos due = m.interrupt_due();
        if (due != emu::kNever && due < m.now + emu::Nanos{n} * cost) {
            n = static_cast<uint32_t>((due - m.now + cost - 1) / cost);
        }
        run(m, done, n);
        done += n;
        m.now += emu::Nanos{n} * cost;
        if (done == count) {
            break;
        }
        m.interrupt_take();
    }
    m.leave(0);
}

uint32_t linear(uint16_t segment, uint16_t offset) { return (static_cast<uint32_t>(segment) << 4) + offset; }

constexpr uint32_t kVramWindow = 0xA0000;
constexpr uint16_t kInputStatusPort = 0x3DA;

// What the flags read back after a write, per processor class: bit 1 always reads 1
// and bits 3 and 5 always 0; the 8086 holds bits 12-15 at 1, a 286 in real mode holds
// 12-15 at 0, a 386 keeps 12-14 as written and bit 15 at 0.
struct FlagsRule {
    uint16_t keep;
    uint16_t set;
};
constexpr FlagsRule kFlagsRules[] = {
    {0x0FD5, 0xF002},  // 8086
    {0x0FD5, 0x0002},  // 286
    {0x7FD5, 0x0002},  // 386
};

}  // namespace

namespace pc {

uint8_t in8(uint16_t port) {
    return access(emu::kPortCost, [port](Machine::Impl& m) {
        uint8_t v = m.port_in(port);
        m.port_report(port, false, v, 8);
        return v;
    });
}

void out8(uint16_t port, uint8_t value) {
    access(emu::kPortCost, [port, value](Machine::Impl& m) {
        m.port_report(port, true, value, 8);
        m.port_out(port, value);
    });
}

// Byte by byte through out8, so the trace and the virtual time are those of the loop.
void out8_block(uint16_t port, const uint8_t* source, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        out8(port, source[i]);
    }
}

void in8_repeat(uint16_t port, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        in8(port);
    }
}

// A wait on input status 1 that no observer sees goes from one read that can end it to
// the next (status_wait.cpp); any other is the loop of in8 calls, read by read.
uint8_t in8_until(uint16_t port, uint8_t mask, uint8_t value) {
    Machine::Impl& m = emu::bound();
    for (;;) {
        const uint8_t v = port == kInputStatusPort && !m.owner.on_port ? m.status_wait_read(mask, value) : in8(port);
        if ((v & mask) == value) return v;
    }
}

uint16_t in16(uint16_t port) {
    return access(emu::kPortCost, [port](Machine::Impl& m) {
        uint16_t low = m.port_in(port);
        uint16_t v = static_cast<uint16_t>(low | m.port_in(static_cast<uint16_t>(port + 1)) << 8);
        m.port_report(port, false, v, 16);
        return v;
    });
}

void out16(uint16_t port, uint16_t value) {
    access(emu::kPortCost, [port, value](Machine::Impl& m) {
        m.port_report(port, true, value, 16);
        m.port_out(port, static_cast<uint8_t>(value));
        m.port_out(static_cast<uint16_t>(port + 1), static_cast<uint8_t>(value >> 8));
    });
}

void vram_write8(uint16_t offset, uint8_t value) {
    access(emu::kVramByteCost, [offset, value](Machine::Impl& m) { m.mem_write(kVramWindow + offset, value); });
}

// Segment A000h is either wholly inside the graphics controller's window or wholly
// outside it, so a block needs one window test; `base` is where the segment starts in
// display memory. The handler of an interrupt inside may change the window.
void vram_fill(uint16_t offset, uint8_t value, uint32_t count) {
    block_access(emu::kVramByteCost, count, [=](Machine::Impl& m, uint32_t first, uint32_t n) {
        uint32_t base = 0;
        if (!m.vga.window(kVramWindow, &base)) {
            return;
        }
        m.vga.mem_fill(base + offset + first, value, n);
    });
}

void vram_copy(uint16_t offset, const void* source, uint16_t count) {
    const uint8_t* bytes = static_cast<const uint8_t*>(source);
    block_access(emu::kVramByteCost, count, [=](Machine::Impl& m, uint32_t first, uint32_t n) {
        uint32_t base = 0;
        if (!m.vga.window(kVramWindow, &base)) {
            return;
        }
        m.vga.mem_copy(base + offset + first, bytes + first, n);
    });
}

void vram_copy_rows(uint16_t offset, uint16_t pitch, const uint8_t* source, uint16_t source_pitch, uint16_t width,
                    uint16_t rows) {
    for (uint16_t r = 0; r < rows; ++r) {
        vram_copy(static_cast<uint16_t>(offset + r * pitch), source + r * source_pitch, width);
    }
}

uint8_t peek8(uint16_t segment, uint16_t offset) {
    return access(emu::kMemoryCost, [=](Machine::Impl& m) { return m.mem_read(linear(segment, offset)); });
}

uint16_t peek16(uint16_t segment, uint16_t offset) {
    return access(emu::kMemoryCost, [=](Machine::Impl& m) {
        uint32_t at = linear(segment, offset);
        return static_cast<uint16_t>(m.mem_read(at) | m.mem_read(at + 1) << 8);
    });
}

void poke8(uint16_t segment, uint16_t offset, uint8_t value) {
    access(emu::kMemoryCost, [=](Machine::Impl& m) { m.mem_write(linear(segment, offset), value); });
}

void poke16(uint16_t segment, uint16_t offset, uint16_t value) {
    access(emu::kMemoryCost, [=](Machine::Impl& m) {
        uint32_t at = linear(segment, offset);
        m.mem_write(at, static_cast<uint8_t>(value));
        m.mem_write(at + 1, static_cast<uint8_t>(value >> 8));
    });
}

uint16_t bios_ticks_low() { return peek16(0x0040, 0x006C); }

uint8_t psp_byte(uint16_t offset) { return peek8(emu::kPspSegment, offset); }

uint16_t flags_read() {
    return access(emu::kMemoryCost, [](Machine::Impl& m) {
        const FlagsRule& rule = kFlagsRules[static_cast<int>(m.config.cpu)];
        return static_cast<uint16_t>((m.flags & rule.keep) | rule.set);
    });
}

void flags_write(uint16_t flags) {
    access(emu::kMemoryCost, [flags](Machine::Impl& m) { m.flags = flags; });
}

void disable_interrupts() {
    access(emu::kMemoryCost, [](Machine::Impl& m) { m.flags &= static_cast<uint16_t>(~emu::kFlagIf); });
}

void enable_interrupts() {
    access(emu::kMemoryCost, [](Machine::Impl& m) { m.flags |= emu::kFlagIf; });
}

FarPtr interrupt_entry(InterruptHandler handler) { return emu::bound().entry_for(handler); }

void interrupt_chain(FarPtr saved) {
    access(emu::kMemoryCost, [saved](Machine::Impl& m) { m.far_call(saved); });
}

void bios_set_mode(uint8_t mode) {
    access(emu::kServiceCost, [mode](Machine::Impl& m) { m.video_set_mode(mode); });
}

void bios_set_cursor(uint8_t page, uint8_t row, uint8_t column) {
    access(emu::kServiceCost, [=](Machine::Impl& m) { m.video_set_cursor(page, row, column); });
}

void bios_get_cursor(uint8_t page, uint8_t* row, uint8_t* column) {
    access(emu::kServiceCost, [=](Machine::Impl& m) { m.video_get_cursor(page, row, column); });
}

void bios_write_cells(uint8_t page, uint8_t row, uint8_t column, const uint8_t* cells, uint16_t count) {
    access(emu::kServiceCost, [=](Machine::Impl& m) { m.video_write_cells(page, row, column, cells, count); });
}

uint8_t bios_display_combination() {
    return access(emu::kServiceCost, [](Machine::Impl& m) { return m.video_display_combination(); });
}

uint16_t bios_key_wait() {
    return access(emu::kServiceCost, [](Machine::Impl& m) { return m.key_wait(); });
}

bool bios_key_available() {
    return access(emu::kServiceCost, [](Machine::Impl& m) { return m.key_peek().has_value(); });
}

void dos_print(const char* text) {
    access(emu::kServiceCost, [text](Machine::Impl& m) { m.dos_print(text); });
}

void dos_exit(uint8_t code) {
    emu::bound().enter();
    throw emu::DosExit{code};
}

}  // namespace pc
