// The master 8259A interrupt controller at 20h/21h. Only IRQ 0 (the PIT) is wired.
#pragma once

#include <cstdint>

#include "pc/emu/machine.h"

namespace emu {

class Pic {
public:
    // 20h reads the request or the in-service register (as OCW3 selected), 21h the mask.
    uint8_t read(uint16_t port, Nanos now) const;
    // 20h: ICW1, OCW2 (end of interrupt), OCW3; 21h: ICW2-ICW4 while initialising,
    // else the mask.
    void write(uint16_t port, uint8_t value, Nanos now);
    // The controller only passes requests on; it has no timed events of its own.
    Nanos next_event() const { return kNever; }

    void raise_irq0() { irr_ |= kIrq0; }
    // IRQ 0 is requested, unmasked, not in service, and the controller initialised.
    bool irq0_pending() const { return (irr_ & kIrq0) && irq0_accepted(); }
    // IRQ 0 would be passed on the moment it is raised.
    bool irq0_accepted() const { return !(imr_ & kIrq0) && !(isr_ & kIrq0) && init_step_ == 0; }
    // The CPU takes IRQ 0: it goes in service; returns the vector it raises.
    uint8_t irq0_acknowledge();
    bool irq0_in_service() const { return (isr_ & kIrq0) != 0; }

private:
    static constexpr uint8_t kIrq0 = 0x01;

    uint8_t irr_ = 0;        // interrupt request register
    uint8_t isr_ = 0;        // in service
    uint8_t imr_ = 0;        // mask (21h)
    uint8_t init_step_ = 0;  // ICW2..ICW4 still to come on 21h
    bool needs_icw4_ = false;
    bool single_ = false;
    bool read_isr_ = false;       // OCW3 selects which register 20h reads
    uint8_t vector_base_ = 0x08;  // ICW2: IRQ 0 raises this vector
};

}  // namespace emu
