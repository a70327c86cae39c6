// The option scan over the DOS command tail: /NS and /NA, in either case, anywhere.
#include "app/flags.h"
#include "app/intro.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t TailLengthOffset = 0x80;
constexpr uint16_t TailFirstOffset = 0x81;

bool is_letter(uint8_t c, char letter) {
    return c == static_cast<uint8_t>(letter) || c == static_cast<uint8_t>(letter - 'A' + 'a');
}

}  // namespace

// Only the first letter after the N counts, and the scan goes on with that letter, so
// a slash in its place starts the next option (/N/NS). Uses nothing an 8086 lacks.
void parse_options() {
    uint8_t remaining = pc::psp_byte(TailLengthOffset);
    uint16_t position = TailFirstOffset;
    for (;;) {
        bool slash = false;
        while (remaining > 0 && !slash) {
            slash = pc::psp_byte(position) == '/';
            ++position;
            --remaining;
        }
        if (!slash || remaining < 2) {
            return;
        }
        if (!is_letter(pc::psp_byte(position), 'N')) {
            continue;
        }
        ++position;
        --remaining;
        uint8_t option = pc::psp_byte(position);
        if (is_letter(option, 'A')) {
            skip_adlib_detection = 1;
        } else if (is_letter(option, 'S')) {
            turbo_mode = 1;
        }
    }
}
