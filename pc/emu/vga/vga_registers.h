// The VGA's register blocks behind their ports: the indexed blocks (sequencer, graphics
// controller, CRTC), the attribute controller with its index/data flip-flop, and the
// DAC with its auto-incrementing read and write indices.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace emu {

// An index port and a data port over `N` registers; indices past the end read FFh and
// ignore writes.
template <size_t N>
struct IndexedRegisters {
    uint8_t index = 0;
    std::array<uint8_t, N> regs{};

    uint8_t operator[](size_t i) const { return regs[i]; }
    uint8_t& operator[](size_t i) { return regs[i]; }
    static constexpr size_t size() { return N; }
    uint8_t at(size_t i) const { return i < N ? regs[i] : 0xFF; }
    uint8_t read_data() const { return at(index); }
    void write_data(uint8_t value) {
        if (index < N) regs[index] = value;
    }
};

// 3C4h/3C5h.
struct Sequencer : IndexedRegisters<8> {
    // The fields the display memory and the refresh read, by their names.
    bool eight_dot_cells() const { return (regs[0x01] & 0x01) != 0; }  // clocking mode; else 9 dots
    uint8_t map_mask() const { return regs[0x02] & 0x0Fu; }            // the planes a write reaches
    bool odd_even() const { return (regs[0x04] & 0x04) == 0; }         // memory mode: odd/even not disabled
    bool chain4() const { return (regs[0x04] & 0x08) != 0; }
};

// 3CEh/3CFh.
struct GraphicsController : IndexedRegisters<9> {
    uint8_t read_map_select() const { return regs[0x04] & 0x03u; }    // the plane a read returns
    uint8_t memory_map() const { return (regs[0x06] >> 2) & 0x03u; }  // the CPU's window: A0000h/128K ... B8000h/32K
};

// 3D4h/3D5h. Bit 7 of register 11h protects registers 0-7 (bit 4 of 07h, the line
// compare bit, stays writable).
struct Crtc : IndexedRegisters<25> {
    void write_data(uint8_t value);

    static constexpr size_t kOverflow = 0x07;
    static constexpr uint8_t kLineCompareBit8 = 0x10;                      // in the overflow register
    bool registers_protected() const { return (regs[0x11] & 0x80) != 0; }  // 11h bit 7: 0-7 read only

    // The fields the refresh reads, by their names.
    uint32_t horizontal_display_end() const { return regs[0x01]; }  // character clocks - 1
    uint32_t vertical_display_end() const {                         // lines - 1, bits 8 and 9 in 07h
        return regs[0x12] | ((regs[0x07] & 0x02) << 7) | ((regs[0x07] & 0x40) << 3);
    }
    uint32_t max_scan_line() const { return regs[0x09] & 0x1Fu; }  // scan lines a row - 1
    bool double_scan() const { return (regs[0x09] & 0x80) != 0; }
    bool cursor_disabled() const { return (regs[0x0A] & 0x20) != 0; }
    uint32_t cursor_start() const { return regs[0x0A] & 0x1Fu; }
    uint32_t cursor_end() const { return regs[0x0B] & 0x1Fu; }
    uint32_t start_address() const { return static_cast<uint32_t>(regs[0x0C] << 8 | regs[0x0D]); }
    uint32_t cursor_location() const { return static_cast<uint32_t>(regs[0x0E] << 8 | regs[0x0F]); }
    void cursor_location_set(uint16_t at) {
        regs[0x0E] = static_cast<uint8_t>(at >> 8);
        regs[0x0F] = static_cast<uint8_t>(at);
    }
    uint32_t offset() const { return regs[0x13]; }  // words a row (in the addressing's units)
    bool doubleword_mode() const { return (regs[0x14] & 0x40) != 0; }
    bool byte_mode() const { return (regs[0x17] & 0x40) != 0; }
    bool address_wrap_bit15() const { return (regs[0x17] & 0x20) != 0; }  // else bit 13
};

// 3C0h takes an index and then a datum in turn; reading 3DAh puts the flip-flop back
// to the index.
struct AttributeController {
    uint8_t index = 0;
    bool data_next = false;
    std::array<uint8_t, 21> regs{};

    uint8_t operator[](size_t i) const { return regs[i]; }
    uint8_t& operator[](size_t i) { return regs[i]; }
    uint8_t at(size_t i) const { return i < regs.size() ? regs[i] : 0xFF; }
    // The index's bit 5: set, the display shows (clear, the CPU has the palette).
    static constexpr uint8_t kPaletteAddressSource = 0x20;
    uint8_t register_index() const { return index & 0x1F; }  // the index's bits 4-0
    uint8_t read_data() const { return at(register_index()); }
    void write(uint8_t value);

    // Mode control (10h) and the colour registers, by their names.
    bool graphics() const { return (regs[0x10] & 0x01) != 0; }
    bool line_graphics() const { return (regs[0x10] & 0x04) != 0; }
    bool blink() const { return (regs[0x10] & 0x08) != 0; }  // else a bright background
    bool palette_bits_5_4_select() const { return (regs[0x10] & 0x80) != 0; }
    uint8_t colour_plane_enable() const { return regs[0x12] & 0x0F; }
    uint8_t colour_select() const { return regs[0x14]; }
};

using DacEntries = std::array<std::array<uint8_t, 3>, 256>;

// 3C6h pel mask, 3C7h read index (reads the state), 3C8h write index, 3C9h data. An
// entry is written once its third 6-bit component arrives.
struct Dac {
    DacEntries entries{};
    uint8_t write_index = 0;
    uint8_t write_part = 0;
    uint8_t read_index = 0;
    uint8_t read_part = 0;
    uint8_t state = 0;  // 3C7h read: 00h after a write index, 03h after a read index
    uint8_t pel_mask = 0xFF;
    std::array<uint8_t, 3> latch{};

    const std::array<uint8_t, 3>& operator[](size_t i) const { return entries[i]; }
    uint8_t read(uint16_t port);
    void write(uint16_t port, uint8_t value);
};

}  // namespace emu
