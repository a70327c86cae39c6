// What the entry code runs once the machine is set up: the intro.
#include "app/intro.h"

extern "C" void dos_program() { intro_main(); }
