#include "host/programs.h"

#include "app/intro.h"
#include "app/show.h"
#include "assets/assets.h"
#include "music/opl.h"
#include "music/rad.h"
#include "music/timer.h"
#include "pc/pc.h"

namespace host {

void program_show() { intro_main(); }

void program_music_only() {
    static const char kPlaying[] = "Playing the LUNA GROVE BBS tune; press any key to stop.\n\r$";
    pc::dos_print(kPlaying);
    // The same order as the show: the module loads before the timer starts the player.
    if (rad_load(show_module)) timer_start();
    pc::bios_key_wait();
    timer_stop();
    opl_reset();
    pc::dos_exit(0);
}

}  // namespace host
