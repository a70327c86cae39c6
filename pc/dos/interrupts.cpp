// The interrupt entry's C++ side: which handler it runs, and the chain request.
#include "pc/dos/dos.h"
#include "pc/pc.h"

extern "C" {
// Kept in the code segment by interrupt_stub.S, where the stub finds them through CS.
extern uint32_t dos_interrupt_handler;
extern pc::FarPtr dos_chain_target;
extern uint8_t dos_chain_pending;
void dos_interrupt_stub();
}

namespace pc {

// One entry serves the one handler the program installs.
FarPtr interrupt_entry(InterruptHandler handler) {
    dos_interrupt_handler = reinterpret_cast<uint32_t>(handler);
    return {static_cast<uint16_t>(reinterpret_cast<uint32_t>(&dos_interrupt_stub)), dos_image_segment};
}

// The jump itself happens in the stub, after the handler has returned and every
// register of the interrupted code is back.
void interrupt_chain(FarPtr saved) {
    dos_chain_target = saved;
    dos_chain_pending = 1;
}

}  // namespace pc
