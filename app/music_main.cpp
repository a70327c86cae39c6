// The music-only program: the tune on the 50 Hz timer until a key, then silence.
#include "app/intro.h"
#include "app/show.h"
#include "music/opl.h"
#include "music/rad.h"
#include "music/timer.h"
#include "pc/pc.h"

namespace {

const char Playing[] = "Playing the LUNA GROVE BBS tune; press any key to stop.\n\r$";

}  // namespace

MusicPosition music_position() {
    if (!rad_has_module()) return {0, 0, 0};
    return {rad_player.order_position, rad_player.order_length, rad_player.current_line};
}

void music_main() {
    show_content_load();
    pc::dos_print(Playing);
    // The same order as the show: the module loads before the timer starts the player.
    // A refused module leaves the timer alone, so there is nothing to put back either:
    // unhooking a vector that was never saved would write a null handler into 08h.
    const bool playing = rad_load(show_tune());
    if (playing) timer_start();
    pc::bios_key_wait();
    if (playing) timer_stop();
    opl_reset();
    pc::dos_exit(0);
}
