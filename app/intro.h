// The intro's entry: the whole run, from the start-up report to the end page.
#pragma once

void intro_main();
void parse_options();
void run_startup_checks();
