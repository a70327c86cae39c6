#include "host/term/cp437.h"

#include "formats/cp437.h"

namespace host {

// The formats library keeps the one table of the PC's character set; it maps FFh to a
// no-break space so that a text grid can tell it from 20h. A terminal shows both blank.
char32_t cp437_code_point(uint8_t code) {
    const char32_t cp = formats::cp437_to_unicode(code);
    return cp == 0x00A0 ? 0x0020 : cp;
}

std::string cp437_to_utf8(uint8_t code) { return formats::utf8_encode(cp437_code_point(code)); }

}  // namespace host
