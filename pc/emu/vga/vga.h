// The VGA: its register blocks, the DAC, four planes of display memory, and the
// 400-line refresh that samples them into frames.
//
// Ports: attribute controller 3C0h/3C1h, misc output 3C2h (read at 3CCh), sequencer
// 3C4h/3C5h, DAC 3C6h-3C9h, graphics controller 3CEh/3CFh, CRTC 3D4h/3D5h, input
// status 1 3DAh. Display memory is reached through window()/mem_read/mem_write.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "pc/emu/machine.h"
#include "pc/emu/vga/vga_modes.h"
#include "pc/emu/vga/vga_registers.h"

namespace emu {

// 25.175 MHz dot clock, 800 dots a line: one line lasts 32,000,000 / 1007 ns.
inline constexpr uint64_t kLineNumerator = 32000000;
inline constexpr uint64_t kLineDenominator = 1007;
inline constexpr uint64_t kLinesPerFrame = 449;
inline constexpr uint64_t kActiveLines = 400;
inline constexpr uint64_t kRetraceFirstLine = 412;
inline constexpr uint64_t kRetraceEndLine = 414;  // first line after the pulse
inline constexpr uint64_t kActiveDots = 640;
inline constexpr uint64_t kDotsPerLine = 800;

// Start time of line n counted from power-on (the first nanosecond inside it).
inline Nanos vga_line_start(uint64_t line) { return (line * kLineNumerator + kLineDenominator - 1) / kLineDenominator; }

using Plane = std::array<uint8_t, 65536>;

class Vga {
public:
    Vga();

    // The ports the bus maps here (ports.cpp); 3DAh is read through read_status.
    uint8_t read(uint16_t port, Nanos now);
    // 3DAh: input status 1; the read also puts the 3C0h flip-flop back to the index.
    uint8_t read_status(Nanos now) {
        ac.data_next = false;
        return status_read(now);
    }
    void write(uint16_t port, uint8_t value, Nanos now);

    // ---- refresh (vga_frame.cpp) ----
    // When the next refresh is sampled: as its active period ends.
    Nanos next_event() const { return next_refresh_; }
    // The refresh due at next_event(): drawn into `frame` when one is given (nobody
    // looking costs nothing), then the next one is scheduled. A frame that already holds
    // what this refresh shows (nothing it draws from changed since: memory, the
    // registers, the blink phases) keeps its pixels; its `drawn` says so.
    void refresh(Frame* frame);

    // ---- input status 1 (vga_timing.cpp) ----
    // Bit 3: vertical retrace. Bit 0: display disabled (horizontal or vertical blanking).
    static uint8_t status(Nanos now);
    // The first time after `now` at which status() reads differently.
    static Nanos status_change_after(Nanos now);
    // status(now), and in `until` the time of its next change.
    static uint8_t status_span(Nanos now, Nanos* until);
    // When the status that holds at `now` began: its last change at or before `now`.
    static Nanos status_since(Nanos now);
    // The first time at or after `now` at which (status() & mask) == value; kNever when
    // the status never reads so.
    static Nanos status_reach(Nanos now, uint8_t mask, uint8_t value);
    // status(now) from the value kept until its next change: a retrace wait polls
    // 3DAh thousands of times a frame.
    uint8_t status_read(Nanos now) {
        if (now < status_from_ || now >= status_until_) {
            status_value_ = status_span(now, &status_until_);
            status_from_ = now;
        }
        return status_value_;
    }
    // When the status the last status_read() returned next changes.
    Nanos status_until() const { return status_until_; }

    // ---- display memory (vga_memory.cpp) ----
    // Linear 0A0000h-0BFFFFh through the graphics controller's memory map: the offset
    // into the planes' address space, or false outside the window.
    bool window(uint32_t linear, uint32_t* offset) const;
    void mem_write(uint32_t offset, uint8_t value);
    uint8_t mem_read(uint32_t offset) const;
    // `count` bytes from `offset` on (wrapping at 64 KB), as mem_write would put them;
    // chain-4 with all planes enabled is one memset or memcpy.
    void mem_fill(uint32_t offset, uint8_t value, uint32_t count);
    void mem_copy(uint32_t offset, const uint8_t* source, uint32_t count);

    // Byte `address` of plane `plane` (0-3), as the CRTC and the tests read it.
    uint8_t plane(uint32_t plane, uint32_t address) const {
        return (address & 3) ? planes_[plane][address] : chain4_[address | plane];
    }
    void plane_set(uint32_t plane, uint32_t address, uint8_t value) {
        memory_changed_ = true;
        ((address & 3) ? planes_[plane][address] : chain4_[address | plane]) = value;
    }
    // The chain-4 view: byte i is plane i & 3 at address i & ~3, so mode 13h's pixels
    // lie in a row as the CPU writes them.
    const uint8_t* chain4() const { return chain4_.data(); }

    // ---- mode set (vga_modes.cpp) ----
    // Loads the registers, DAC and cleared memory of BIOS mode 03h or 13h; any other
    // mode number changes nothing.
    void set_mode(uint8_t mode);
    void set_mode(const VgaMode& mode);
    uint8_t mode() const { return mode_; }

    // The register blocks as they stand (the BIOS sets the cursor through the CRTC; the
    // frame drawing and the tests read them).
    uint8_t misc = 0x67;
    Sequencer seq;
    Crtc crtc;
    GraphicsController gc;
    AttributeController ac;
    Dac dac;

private:
    // What a drawing was made from, beside display memory: a refresh that finds the
    // same, and memory untouched, shows the same picture.
    struct DrawnFrom {
        const Frame* into = nullptr;
        uint8_t phases = 0;  // text: the cursor's and the blinking characters' phases
        std::array<uint8_t, Crtc::size()> crtc{};
        std::array<uint8_t, 21> ac{};
        std::array<uint8_t, Sequencer::size()> seq{};
        uint8_t pel_mask = 0;
        bool operator==(const DrawnFrom&) const = default;
    };
    DrawnFrom drawn_from(const Frame* into) const;
    DrawnFrom drawn_{};
    bool memory_changed_ = true;  // display memory written since the last drawing
    // Display memory: the plane addresses that chain-4 reaches (multiples of 4) live
    // in chain4_, four planes side by side; every other address in planes_.
    std::array<uint8_t, 65536> chain4_{};
    std::array<Plane, 4> planes_{};
    uint8_t mode_ = 0x03;  // the BIOS mode last set
    uint64_t refresh_number_ = 0;
    uint8_t status_value_ = 0;
    Nanos status_from_ = 1;  // an empty span: the first read computes
    Nanos status_until_ = 0;
    Nanos next_refresh_ = 0;
};

}  // namespace emu
