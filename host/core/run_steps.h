// The steps every host takes around one run of a program on the emulated PC, the page's
// as well as the native ones: the key times, the run itself and its final screen.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "pc/emu/machine.h"

namespace host {

// The key every --keys time presses: Space (scan code 39h, character 20h).
constexpr uint16_t kRunKey = 0x3920;
// How long the DOS prompt put back after the program stays: seven refreshes.
constexpr emu::Nanos kAfterExit = 100'000'000;

// Seconds as the machine's virtual nanoseconds, rounded to the nearest: every host
// converts key and stop times here.
emu::Nanos run_seconds(double seconds);

// Space at every time of `seconds`.
void run_keys_schedule(emu::Machine& machine, const std::vector<double>& seconds);

// Runs `program`; `ended` is told when it has ended (before its final screen). A program
// that ended by itself then keeps its final screen for `final_screen` of virtual time (a
// stop or the time limit may end it sooner). Returns the DOS return code, or none when a
// stop or the time limit ended the program.
std::optional<uint8_t> run_program(emu::Machine& machine, void (*program)(), emu::Nanos final_screen,
                                   const std::function<void()>& ended = {});

}  // namespace host
