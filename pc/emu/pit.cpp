/*
 * Derives edge times and the visible count from the moment a count was loaded, so nothing is
 * stepped clock by clock. A control word stops the channel; the completed count restarts it, and
 * event() then moves it from edge to edge.
 */
#include "pc/emu/pit.h"

namespace emu {

namespace {

constexpr uint64_t kPitHz = 1193182;
constexpr uint64_t kNanosPerSecond = 1'000'000'000;

}  // namespace

// edge_time() reads divisor_ and epoch_, so both must stay declared before next_edge_.
Pit::Pit() : next_edge_(edge_time(1)) {}

// Mode 3 raises OUT0 (and so IRQ 0) once every `divisor` input clocks after the load.
Nanos Pit::edge_time(uint64_t edge) const {
    // Working from the epoch keeps rounding from adding up over edges. Rounding up keeps an edge
    // from coming early: divisor 65536 puts edge 1 at 54925402 ns. At that divisor 64 bits would
    // overflow after about 281,000 edges.
    unsigned __int128 clocks = static_cast<unsigned __int128>(edge) * divisor_;
    unsigned __int128 ns = (clocks * kNanosPerSecond + kPitHz - 1) / kPitHz;
    return epoch_ + static_cast<Nanos>(ns);
}

void Pit::event() {
    ++edges_;
    next_edge_ = edge_time(edges_ + 1);
}

// The count as channel 0 shows it now: mode 3 counts down by two, twice a period.
uint16_t Pit::count(Nanos now) const {
    if (!running_) {
        return static_cast<uint16_t>(divisor_);
    }
    unsigned __int128 clocks = static_cast<unsigned __int128>(now - epoch_) * kPitHz / kNanosPerSecond;
    // With divisor 1000, 600 clocks give 1200 % 1000 = 200, so the count shows 800.
    uint64_t into = static_cast<uint64_t>((clocks * 2) % divisor_);
    return static_cast<uint16_t>(divisor_ - into);
}

void Pit::write(uint16_t port, uint8_t value, Nanos now) {
    if (port == 0x43) {
        if ((value >> 6) != 0) {
            return;
        }
        // A latch command returns before control_ is stored, so the access mode stays and the
        // channel runs on.
        if (((value >> 4) & 3) == 0) {
            latched_ = true;
            latch_ = count(now);
            read_high_ = false;
            return;
        }
        control_ = value;
        running_ = false;
        next_edge_ = kNever;
        low_written_ = false;
        read_high_ = false;
        return;
    }
    if (port != 0x40) {
        return;
    }
    uint32_t loaded = 0;
    switch ((control_ >> 4) & 3) {
        case 1: loaded = value; break;
        case 2: loaded = static_cast<uint32_t>(value) << 8; break;
        default:
            // The low byte alone changes no timing; a running channel keeps its old count until
            // the high byte comes.
            if (!low_written_) {
                pending_low_ = value;
                low_written_ = true;
                return;
            }
            low_written_ = false;
            loaded = pending_low_ | (static_cast<uint32_t>(value) << 8);
            break;
    }
    divisor_ = loaded == 0 ? 65536 : loaded;
    epoch_ = now;
    edges_ = 0;
    running_ = true;
    next_edge_ = edge_time(1);
}

uint8_t Pit::read(uint16_t port, Nanos now) {
    if (port != 0x40) {
        return 0xFF;
    }
    uint16_t value = latched_ ? latch_ : count(now);
    uint8_t access = (control_ >> 4) & 3;
    uint8_t byte;
    if (access == 1) {
        byte = static_cast<uint8_t>(value);
        latched_ = false;
    } else if (access == 2) {
        byte = static_cast<uint8_t>(value >> 8);
        latched_ = false;
    } else {
        byte = static_cast<uint8_t>(read_high_ ? value >> 8 : value);
        // The latch is held until the high byte is read, so both halves come from one count.
        if (read_high_) {
            latched_ = false;
        }
        read_high_ = !read_high_;
    }
    return byte;
}

}  // namespace emu
