// The intro's entry: one fixed sequence of phases, none repeated.
#include "app/intro.h"
#include "app/show.h"

void intro_main() {
    show_content_load();
    show_start_up();
    show_opening();
    show_start();
    show_frame_loop();
    show_shut_down();
}
