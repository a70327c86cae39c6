/*
 * Overwrites the music code's global state with fixed starting values, touching no port or chip
 * register.
 */
#include "tests/music/music_state_reset.h"

#include "app/flags.h"
#include "music/rad.h"
#include "music/timer.h"

namespace radtest {

void reset_music_state() {
    rad_player = RadPlayer{};
    for (RadChannel& c : rad_channels) {
        c = RadChannel{};
        // Must follow the assignment above, which would overwrite it.
        c.porta_speed = 1;
    }
    old_timer_vector = pc::FarPtr{0, 0};
    timer_divisor = 0;
    bios_tick_accumulator = 0;
    adlib_present = 0;
}

}  // namespace radtest
