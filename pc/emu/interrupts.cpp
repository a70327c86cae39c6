// Interrupt vectors, the far addresses of host handlers, and the BIOS's own INT 08h.
#include "pc/emu/machine_impl.h"

namespace emu {

namespace {

constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint16_t kBiosTimerOffset = 0xFEA5;
constexpr uint16_t kEntryStride = 0x10;
constexpr uint16_t kFlagTf = 0x0100;
constexpr uint16_t kTicks = 0x6C;      // 0040:006Ch, 32-bit tick counter
constexpr uint16_t kMidnight = 0x70;   // 0040:0070h, set when the count rolls over
constexpr Nanos kBiosTickCost = 5000;  // the handler's own instructions

}  // namespace

pc::FarPtr Machine::Impl::vector(uint8_t number) const {
    uint32_t at = static_cast<uint32_t>(number) * 4;
    return pc::FarPtr{static_cast<uint16_t>(ram[at] | ram[at + 1] << 8),
                      static_cast<uint16_t>(ram[at + 2] | ram[at + 3] << 8)};
}

pc::FarPtr Machine::Impl::entry_for(pc::InterruptHandler handler) {
    size_t index = 0;
    while (index < entries.size() && entries[index] != handler) {
        ++index;
    }
    if (index == entries.size()) {
        entries.push_back(handler);
    }
    return pc::FarPtr{static_cast<uint16_t>((index + 1) * kEntryStride), kEntrySegment};
}

// Host handlers and the BIOS tick run; any other address holds no code of ours and
// acts as a bare IRET.
void Machine::Impl::far_call(pc::FarPtr target) {
    if (target.segment == kEntrySegment && target.offset % kEntryStride == 0 && target.offset != 0) {
        size_t index = target.offset / kEntryStride - 1;
        if (index < entries.size()) {
            entries[index]();
        }
        return;
    }
    if (target.segment == kBiosSegment && target.offset == kBiosTimerOffset) {
        bios_timer_tick();
    }
}

// The PIC is acknowledged (IRQ 0 goes in service), the flags are pushed and IF and TF
// cleared; the IRET at the end restores the pushed flags.
void Machine::Impl::interrupt_deliver() {
    uint8_t number = pic.irq0_acknowledge();
    if (owner.on_interrupt) {
        owner.on_interrupt(now, number);
    }
    uint16_t saved = flags;
    flags = static_cast<uint16_t>(flags & ~(kFlagIf | kFlagTf));
    now += kInterruptCost;
    far_call(vector(number));
    flags = saved;
}

void Machine::Impl::bios_timer_tick() {
    now += kBiosTickCost;
    uint32_t ticks = bda16(kTicks) | static_cast<uint32_t>(bda16(kTicks + 2)) << 16;
    ++ticks;
    if (ticks >= kBiosTicksPerDay) {
        ticks = 0;
        ram[0x400 + kMidnight] = 1;
    }
    bda16_set(kTicks, static_cast<uint16_t>(ticks));
    bda16_set(kTicks + 2, static_cast<uint16_t>(ticks >> 16));
    far_call(vector(0x1C));  // the user timer hook, an IRET unless a program took it
    port_report(0x20, true, 0x20, 8);
    pic.write(0x20, 0x20, now);
    now += kPortCost;
}

}  // namespace emu
