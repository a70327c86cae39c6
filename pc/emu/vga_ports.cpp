// The VGA's register ports: attribute controller, sequencer, graphics controller, CRTC,
// the DAC and input status 1.
#include <algorithm>

#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

constexpr uint8_t kDacMask = 0x3F;

}  // namespace

namespace {

// Bit 3: vertical retrace. Bit 0: display disabled (horizontal or vertical blanking).
uint8_t status_at(Nanos now) {
    uint64_t scaled = now * kLineDenominator;
    uint64_t line = scaled / kLineNumerator;
    uint64_t dot = (scaled % kLineNumerator) * kDotsPerLine / kLineNumerator;
    uint64_t in_frame = line % kLinesPerFrame;
    uint8_t status = 0;
    if (in_frame >= kRetraceFirstLine && in_frame < kRetraceEndLine) {
        status |= 0x08;
    }
    if (in_frame >= kActiveLines || dot >= kActiveDots) {
        status |= 0x01;
    }
    return status;
}

// The status can change only where a line starts or its active dots end.
Nanos status_change_after(Nanos now) {
    uint64_t line = now * kLineDenominator / kLineNumerator;
    uint8_t status = status_at(now);
    for (uint64_t n = line; n < line + kLinesPerFrame + 1; ++n) {
        Nanos active_end = (n * kDotsPerLine + kActiveDots) * (kLineNumerator / kDotsPerLine);
        active_end = (active_end + kLineDenominator - 1) / kLineDenominator;
        for (Nanos t : {active_end, vga_line_start(n + 1)}) {
            if (t > now && status_at(t) != status) {
                return t;
            }
        }
    }
    return now;
}

}  // namespace

uint8_t Machine::Impl::vga_status() const {
    return status_at(now);
}

void Machine::Impl::vga_status_poll_skip(uint8_t status) {
    // A repeat is a poll whose serial directly follows the last recorded poll's and which saw the
    // same value. Both are recorded in every clock mode, but only the realtime clock is moved.
    bool repeat = status_poll_serial + 1 == access_serial && status == status_poll_value;
    status_poll_serial = access_serial;
    status_poll_value = status;
    if (repeat && config.clock == ClockMode::realtime) {
        // Jumps to the status change but not past the next event; the outer max keeps time from
        // running backwards if that event is already due.
        now = std::max(now, std::min(status_change_after(now), next_event()));
    }
}

uint8_t Machine::Impl::vga_in(uint16_t port) {
    switch (port) {
        case 0x3C0:
            return vga.ac_index;
        case 0x3C1:
            // Index bit 5 is stored and read back at 3C0h but is not part of the register number,
            // hence the mask.
            return (vga.ac_index & 0x1F) < vga.ac.size() ? vga.ac[vga.ac_index & 0x1F] : 0xFF;
        case 0x3C4:
            return vga.seq_index;
        case 0x3C5:
            return vga.seq_index < vga.seq.size() ? vga.seq[vga.seq_index] : 0xFF;
        case 0x3C6:
            return vga.pel_mask;
        case 0x3C7:
            return vga.dac_state;
        case 0x3C8:
            return vga.dac_write_index;
        case 0x3C9: {
            // After 05h is written to 3C7h, three reads return the components of entry 5 and the
            // fourth starts entry 6; the 8-bit index wraps from 255 to 0.
            uint8_t value = vga.dac[vga.dac_read_index][vga.dac_read_part];
            if (++vga.dac_read_part == 3) {
                vga.dac_read_part = 0;
                ++vga.dac_read_index;
            }
            return value;
        }
        case 0x3CC:
            return vga.misc;
        case 0x3CE:
            return vga.gc_index;
        case 0x3CF:
            return vga.gc_index < vga.gc.size() ? vga.gc[vga.gc_index] : 0xFF;
        case 0x3D4:
            return vga.crtc_index;
        case 0x3D5:
            return vga.crtc_index < vga.crtc.size() ? vga.crtc[vga.crtc_index] : 0xFF;
        case 0x3DA:
            vga.ac_data_next = false;  // reading input status 1 resets the 3C0h flip-flop
            vga_status_poll_skip(vga_status());
            // The status is taken again because the skip may have moved the clock. The skip
            // recorded the value from before its jump, so after a jump from 00h to 01h, a next
            // poll that sees 01h is no repeat and does not jump.
            return vga_status();
        default:
            return 0xFF;
    }
}

namespace {

void crtc_write(Vga& vga, uint8_t value) {
    uint8_t index = vga.crtc_index;
    if (index >= vga.crtc.size()) {
        return;
    }
    bool locked = (vga.crtc[0x11] & 0x80) != 0;
    if (locked && index < 7) {
        return;
    }
    if (locked && index == 7) {  // only the line compare bit stays writable
        vga.crtc[7] = static_cast<uint8_t>((vga.crtc[7] & ~0x10) | (value & 0x10));
        return;
    }
    vga.crtc[index] = value;
}

void ac_write(Vga& vga, uint8_t value) {
    if (!vga.ac_data_next) {
        vga.ac_index = static_cast<uint8_t>(value & 0x3F);
    } else if ((vga.ac_index & 0x1F) < vga.ac.size()) {
        vga.ac[vga.ac_index & 0x1F] = value;
    }
    // Register numbers 21 to 31 store nothing but still flip, so the next byte is taken as an
    // index.
    vga.ac_data_next = !vga.ac_data_next;
}

// A DAC entry is written once its third component arrives.
void dac_data_write(Vga& vga, uint8_t value) {
    vga.dac_latch[vga.dac_write_part] = static_cast<uint8_t>(value & kDacMask);
    if (++vga.dac_write_part == 3) {
        vga.dac[vga.dac_write_index] = vga.dac_latch;
        vga.dac_write_part = 0;
        ++vga.dac_write_index;
    }
}

}  // namespace

void Machine::Impl::vga_out(uint16_t port, uint8_t value) {
    switch (port) {
        case 0x3C0:
            ac_write(vga, value);
            break;
        case 0x3C2:
            vga.misc = value;
            break;
        case 0x3C4:
            vga.seq_index = value;
            break;
        case 0x3C5:
            if (vga.seq_index < vga.seq.size()) {
                vga.seq[vga.seq_index] = value;
            }
            break;
        case 0x3C6:
            vga.pel_mask = value;
            break;
        case 0x3C7:
            vga.dac_read_index = value;
            vga.dac_read_part = 0;
            vga.dac_state = 0x03;
            break;
        case 0x3C8:
            vga.dac_write_index = value;
            // Drops one or two components waiting in the latch, so the next data byte is a first
            // component again.
            vga.dac_write_part = 0;
            vga.dac_state = 0x00;
            break;
        case 0x3C9:
            dac_data_write(vga, value);
            break;
        case 0x3CE:
            vga.gc_index = value;
            break;
        case 0x3CF:
            if (vga.gc_index < vga.gc.size()) {
                vga.gc[vga.gc_index] = value;
            }
            break;
        case 0x3D4:
            vga.crtc_index = value;
            break;
        case 0x3D5:
            crtc_write(vga, value);
            break;
        default:
            break;
    }
}

}  // namespace emu
