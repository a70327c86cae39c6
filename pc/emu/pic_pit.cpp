// The master 8259A (IRQ 0 only is wired) and channel 0 of the 8253 interval timer.
// Channel 0 counts as the periodic modes 2 and 3 do, whatever mode the control word
// names: one IRQ 0 every `divisor` input clocks from the moment the count is loaded.
#include <limits>

#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

constexpr uint64_t kPitHz = 1193182;
constexpr uint64_t kNanosPerSecond = 1'000'000'000;
constexpr uint8_t kIrq0 = 0x01;

uint8_t lowest_bit(uint8_t bits) {
    return static_cast<uint8_t>(bits & -bits);
}

}  // namespace

// ---- 8259A ---------------------------------------------------------------------------

void Machine::Impl::pic_out(uint16_t port, uint8_t value) {
    if (port == 0x21) {
        if (pic.init_step == 1) {
            pic.vector_base = static_cast<uint8_t>(value & 0xF8);
            pic.init_step = pic.single ? (pic.needs_icw4 ? 3 : 0) : 2;
        } else if (pic.init_step == 2) {
            pic.init_step = pic.needs_icw4 ? 3 : 0;
        } else if (pic.init_step == 3) {
            pic.init_step = 0;
        } else {
            pic.imr = value;
        }
        return;
    }
    if (value & 0x10) {  // ICW1 starts an initialisation
        pic.init_step = 1;
        pic.needs_icw4 = value & 0x01;
        pic.single = value & 0x02;
        pic.imr = 0;
        pic.isr = 0;
        pic.read_isr = false;
        return;
    }
    if ((value & 0x18) == 0x08) {  // OCW3
        if (value & 0x02) {
            pic.read_isr = value & 0x01;
        }
        return;
    }
    switch (value >> 5) {  // OCW2
        case 1:  // non-specific EOI: the highest priority in service ends
            pic.isr = static_cast<uint8_t>(pic.isr & ~lowest_bit(pic.isr));
            break;
        case 3:  // specific EOI
            pic.isr = static_cast<uint8_t>(pic.isr & ~(1u << (value & 7)));
            break;
        default:
            break;
    }
}

uint8_t Machine::Impl::pic_in(uint16_t port) {
    if (port == 0x21) {
        return pic.imr;
    }
    return pic.read_isr ? pic.isr : pic.irr;
}

bool Machine::Impl::irq0_deliverable() const {
    return (flags & 0x0200) && (pic.irr & kIrq0) && !(pic.imr & kIrq0) && !(pic.isr & kIrq0) &&
           pic.init_step == 0;
}

// ---- 8253 channel 0 ------------------------------------------------------------------

// Mode 3 raises OUT0 (and so IRQ 0) once every `divisor` input clocks after the load.
Nanos Machine::Impl::pit_edge_time(uint64_t edge) const {
    unsigned __int128 clocks = static_cast<unsigned __int128>(edge) * pit.divisor;
    unsigned __int128 ns = (clocks * kNanosPerSecond + kPitHz - 1) / kPitHz;
    return pit.epoch + static_cast<Nanos>(ns);
}

namespace {

// The count as channel 0 shows it now: mode 3 counts down by two, twice a period.
uint16_t pit_count(const Pit& pit, Nanos now) {
    if (!pit.running) {
        return static_cast<uint16_t>(pit.divisor);
    }
    unsigned __int128 clocks =
        static_cast<unsigned __int128>(now - pit.epoch) * kPitHz / kNanosPerSecond;
    uint64_t into = static_cast<uint64_t>((clocks * 2) % pit.divisor);
    return static_cast<uint16_t>(pit.divisor - into);
}

}  // namespace

void Machine::Impl::pit_out(uint16_t port, uint8_t value) {
    if (port == 0x43) {
        if ((value >> 6) != 0) {
            return;  // channels 1 and 2 are not wired to anything here
        }
        if (((value >> 4) & 3) == 0) {
            pit.latched = true;
            pit.latch = pit_count(pit, now);
            pit.read_high = false;
            return;
        }
        pit.control = value;
        pit.running = false;
        pit.next_edge = std::numeric_limits<Nanos>::max();
        pit.low_written = false;
        pit.read_high = false;
        return;
    }
    if (port != 0x40) {
        return;
    }
    uint32_t count = 0;
    switch ((pit.control >> 4) & 3) {
        case 1:
            count = value;
            break;
        case 2:
            count = static_cast<uint32_t>(value) << 8;
            break;
        default:
            if (!pit.low_written) {
                pit.pending_low = value;
                pit.low_written = true;
                return;
            }
            pit.low_written = false;
            count = pit.pending_low | (static_cast<uint32_t>(value) << 8);
            break;
    }
    pit.divisor = count == 0 ? 65536 : count;
    pit.epoch = now;
    pit.edges = 0;
    pit.running = true;
    pit.next_edge = pit_edge_time(1);
}

uint8_t Machine::Impl::pit_in(uint16_t port) {
    if (port != 0x40) {
        return 0xFF;
    }
    uint16_t count = pit.latched ? pit.latch : pit_count(pit, now);
    uint8_t access = (pit.control >> 4) & 3;
    uint8_t byte;
    if (access == 1) {
        byte = static_cast<uint8_t>(count);
        pit.latched = false;
    } else if (access == 2) {
        byte = static_cast<uint8_t>(count >> 8);
        pit.latched = false;
    } else {
        byte = static_cast<uint8_t>(pit.read_high ? count >> 8 : count);
        if (pit.read_high) {
            pit.latched = false;
        }
        pit.read_high = !pit.read_high;
    }
    return byte;
}

}  // namespace emu
