/*
 * Overwrites the player, its channels and the timer variables in place, setting porta_speed to 1
 * after each channel is cleared.
 */
#include "fuzz/fuzz_music_state.h"

#include "app/flags.h"
#include "music/rad.h"
#include "music/timer.h"

void fuzz_music_state_reset() {
    rad_player = RadPlayer{};
    for (RadChannel& c : rad_channels) {
        c = RadChannel{};
        c.porta_speed = 1;
    }
    old_timer_vector = pc::FarPtr{0, 0};
    timer_divisor = 0;
    bios_tick_accumulator = 0;
    adlib_present = 0;
}
