/*
 * Keeps the controller's request, in-service and mask bits, changed by port writes and by the
 * CPU's acknowledge. ICW1 on 20h sets init_step_, which then routes the bytes on 21h; they reach
 * the mask only once it is back at 0. An acknowledge moves IRQ 0 from irr_ to isr_, where it
 * blocks the next one until an EOI.
 */
#include "pc/emu/pic.h"

namespace emu {

namespace {

// Two's complement isolates the bit: 0x0C gives 0x04. Zero gives 0, so an EOI with nothing in
// service changes nothing.
uint8_t lowest_bit(uint8_t bits) { return static_cast<uint8_t>(bits & -bits); }

}  // namespace

uint8_t Pic::read(uint16_t port, Nanos) const {
    if (port == 0x21) {
        return imr_;
    }
    return read_isr_ ? isr_ : irr_;
}

void Pic::write(uint16_t port, uint8_t value, Nanos) {
    if (port == 0x21) {
        if (init_step_ == 1) {
            vector_base_ = static_cast<uint8_t>(value & 0xF8);
            // ICW3 is expected only when the controller is not single.
            init_step_ = single_ ? (needs_icw4_ ? 3 : 0) : 2;
        } else if (init_step_ == 2) {
            init_step_ = needs_icw4_ ? 3 : 0;
        } else if (init_step_ == 3) {
            init_step_ = 0;
        } else {
            imr_ = value;
        }
        return;
    }
    if (value & 0x10) {  // ICW1 starts an initialisation
        init_step_ = 1;
        needs_icw4_ = value & 0x01;
        single_ = value & 0x02;
        imr_ = 0;
        isr_ = 0;
        read_isr_ = false;
        return;
    }
    if ((value & 0x18) == 0x08) {  // OCW3
        if (value & 0x02) {
            read_isr_ = value & 0x01;
        }
        return;
    }
    switch (value >> 5) {  // OCW2
        case 1:            // non-specific EOI: the highest priority in service ends
            isr_ = static_cast<uint8_t>(isr_ & ~lowest_bit(isr_));
            break;
        case 3:  // specific EOI
            isr_ = static_cast<uint8_t>(isr_ & ~(1u << (value & 7)));
            break;
        default: break;
    }
}

uint8_t Pic::irq0_acknowledge() {
    irr_ = static_cast<uint8_t>(irr_ & ~kIrq0);
    isr_ = static_cast<uint8_t>(isr_ | kIrq0);
    return vector_base_;
}

}  // namespace emu
