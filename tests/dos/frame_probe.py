#!/usr/bin/env python3
"""Runs FRAMEPRB.EXE in dosbox at a fixed speed and prints what each frame step costs.

dosbox runs headless (SDL's dummy video driver, no window); the probe's report comes
back through a redirected file. At cycles=fixed N dosbox runs N instructions a
millisecond of emulated time, and the probe counts how often each step runs in a span
of BIOS ticks, so a step costs N x span / runs cycles. The music tick figures come from
PIT counts (1,193,182 a second). Fails when the probe does not report every step.
"""
import argparse
import os
import subprocess

from dosbox_setup import run_main, work_folder, write_config

BIOS_TICK_MS = 65536 * 1000 / 1193182
PIT_HZ = 1193182
REFRESH_HZ = 70.086
STEPS = ("lens_move", "sprites_move", "sprites_draw_back", "lens_render", "sprites_draw_front",
         "band_clear", "stars_step", "title_scroll_step", "wave_scroll_step", "pulse_step",
         "band_copy", "lens_copy", "morph_step", "dac_write_768", "opl_write", "frame")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe-dir", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cycles", type=int, default=10000)
    args = parser.parse_args()

    work, drive, _ = work_folder(args.work, args.exe_dir, ("FRAMEPRB.EXE",))
    config = write_config(work, drive, args.cycles, ["FRAMEPRB > PROBE.TXT"])
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    with open(os.path.join(work, "dosbox.log"), "w") as log:
        subprocess.run(["dosbox", "-conf", config], env=env, stdout=log,
                       stderr=subprocess.STDOUT, timeout=600, start_new_session=True)

    report = {}
    path = os.path.join(drive, "PROBE.TXT")
    if os.path.exists(path):
        for line in open(path, encoding="ascii", errors="replace").read().splitlines():
            name, _, value = line.partition(" ")
            if value.strip().isdigit():
                report[name] = int(value)
    missing = [s for s in STEPS + ("span_ticks", "music_ticks", "music_tick_top_pit")
               if s not in report]
    if missing:
        print("FAILED: the probe reported no", ", ".join(missing))
        return 1

    span_cycles = report["span_ticks"] * BIOS_TICK_MS * args.cycles
    budget = args.cycles * 1000 / REFRESH_HZ
    print("cycles=fixed %d: %.0f cycles a refresh" % (args.cycles, budget))
    for step in STEPS:
        cycles = span_cycles / report[step]
        print("%-20s %8.0f cycles  %5.1f %% of a refresh" % (step, cycles, 100 * cycles / budget))
    cycles_per_pit = args.cycles * 1000 / PIT_HZ
    ticks = report["music_ticks"]
    print("music tick: %.0f cycles on average, %.0f at least, %.0f at most (%.2f ms)" % (
        report.get("music_tick_sum_pit", 0) / ticks * cycles_per_pit,
        report.get("music_tick_least_pit", 0) * cycles_per_pit,
        report["music_tick_top_pit"] * cycles_per_pit,
        report["music_tick_top_pit"] * 1000 / PIT_HZ))
    print("music ticks over 1, 2, 4 ms: %d, %d, %d of %d" % (
        report.get("music_ticks_over_1ms", 0), report.get("music_ticks_over_2ms", 0),
        report.get("music_ticks_over_4ms", 0), ticks))
    if "retrace_pit" in report:
        print("retrace bit set for %.0f us" % (report["retrace_pit"] * 1e6 / PIT_HZ))
    return 0


if __name__ == "__main__":
    run_main(main)
