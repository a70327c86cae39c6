// Preparing the chip and the player for a module kept in place.
#include "music/opl.h"
#include "music/rad.h"
#include "music/rad_format.h"
#include "music/rad_module.h"

namespace {

bool rad_signature_ok(const uint8_t* module) {
    return module[0] == 'R' && module[1] == 'A' && module[2] == 'D' && module[3] == ' ' &&
           module[RadVersionOffset] == RadVersion;
}

uint16_t rad_skip_description(const uint8_t* module, uint16_t p) {
    while (module[p] != 0) {
        ++p;
    }
    return static_cast<uint16_t>(p + 1);
}

// Instruments not named keep their earlier entry. A record numbered above 31 has no
// entry to go to: it is stepped over, so it cannot overwrite what follows the table.
uint16_t rad_read_instruments(const uint8_t* module, uint16_t p) {
    for (uint8_t n = module[p++]; n != 0; n = module[p++]) {
        if (n < RadInstrumentSlots) {
            rad_player.instrument_table[n] = p;
        }
        p = static_cast<uint16_t>(p + RadInstrumentBytes);
    }
    return p;
}

}  // namespace

bool rad_load(const uint8_t* module) {
    opl_reset();
    opl_write(0x01, 0x20);  // waveform selection on
    opl_write(0x08, 0x00);
    opl_write(0xBD, 0x00);  // melodic mode, no deep tremolo or vibrato
    if (!rad_signature_ok(module)) {
        return false;
    }
    RadPlayer& player = rad_player;
    player.module = module;
    uint8_t flags = module[RadFlagsOffset];
    player.speed = static_cast<uint8_t>(flags & RadFlagSpeed);
    uint16_t p = RadDescriptionOffset;
    if (flags & RadFlagDescription) {
        p = rad_skip_description(module, p);
    }
    p = rad_read_instruments(module, p);
    player.order_length = module[p];
    player.order_list = static_cast<uint16_t>(p + 1);
    player.pattern_table = static_cast<uint16_t>(player.order_list + player.order_length);
    player.pattern_cursor = rad_pattern_start(module[player.order_list]);
    player.order_position = 0;
    player.tick_countdown = 0;
    player.current_line = 0;
    return true;
}
