// DOS (INT 21h): print a "$"-ended string, end the program.
#include "pc/dos/dos.h"
#include "pc/dos/services.h"
#include "pc/pc.h"

namespace pc {

namespace {
constexpr uint8_t Dos = 0x21;
}

void dos_print(const char* text) {
    dos::RealAddress at = dos::real_address(text);
    dos::Registers r;
    r.ax = 0x0900;
    r.dx = at.offset;
    r.segment = at.segment;
    dos::data_service<Dos>(r);
}

void dos_exit(uint8_t code) {
    dos::Registers r;
    r.ax = 0x4C00u | code;
    dos::service<Dos>(r);
    __builtin_unreachable();
}

}  // namespace pc
