// Text mode: the report, the key prompt and the fade of the text screen.
#include "app/intro.h"
#include "app/messages.h"
#include "app/show.h"
#include "effects/scroller.h"
#include "effects/stars.h"
#include "palette/fades.h"
#include "pc/pc.h"
#include "vga/vga.h"

void show_start_up() {
    parse_options();
    run_startup_checks();  // ends the run itself when a test fails
    stars_init();
    scroller_init();
    pc::dos_print(KeyPromptMessage);
    hide_cursor();
    pc::bios_key_wait();  // which key does not matter
    text_fade_out();
}
