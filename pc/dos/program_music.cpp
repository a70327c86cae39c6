// What the entry code of LUNATUNE.EXE runs once the machine is set up: the tune alone.
#include "app/intro.h"

extern "C" void dos_program() { music_main(); }
