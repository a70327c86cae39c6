#!/usr/bin/env python3
"""How long a packed executable takes to unpack in dosbox, measured with the PIT.

    tests/dos/unpack_time.py --exe-dir build/dos [--cycles 3000] [--goal-ms 50]

UNPKPRB.EXE (tests/dos/unpack_probe.cpp: the intro behind a timing front) marks the
time, then the packed UNPKPRB.EXE reports the PIT ticks from that mark to its first
instruction of C++, then the same for the unpacked one. The difference is the stub's
work; both include what dosbox does between two programs. dosbox runs headless (SDL's
dummy video driver). Exit status 1 when the unpacking takes longer than the goal.
"""
import argparse
import os
import subprocess

from dosbox_setup import Failure, run_main, work_folder, write_config

PIT_HZ = 1193182


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe-dir", required=True)
    parser.add_argument("--work", default="build/unpack-time")
    parser.add_argument("--cycles", type=int, default=3000)
    parser.add_argument("--goal-ms", type=float, default=50.0)
    args = parser.parse_args()

    work, drive, _ = work_folder(args.work, args.exe_dir, ["UNPKPRB.EXE"])
    with open(os.path.join(args.exe_dir, "unpacked", "UNPKPRB.EXE"), "rb") as f, \
            open(os.path.join(drive, "UNPKUNP.EXE"), "wb") as out:
        out.write(f.read())
    commands = ["UNPKUNP /M", "UNPKPRB > PACKED.TXT", "UNPKUNP /M", "UNPKUNP > PLAIN.TXT"]
    config = write_config(work, drive, args.cycles, commands)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    with open(os.path.join(work, "dosbox.log"), "w") as log:
        subprocess.run(["dosbox", "-conf", config], env=env, stdout=log, stderr=subprocess.STDOUT,
                       timeout=300, start_new_session=True)

    def ms(name):
        try:
            with open(os.path.join(drive, name)) as f:
                return int(f.read().split()[1]) * 1000.0 / PIT_HZ
        except (OSError, IndexError, ValueError):
            raise Failure("no report in " + name)

    packed, plain = ms("PACKED.TXT"), ms("PLAIN.TXT")
    unpacking = packed - plain
    print("cycles=fixed %d: packed %.1f ms, unpacked %.1f ms to the program: unpacking %.1f ms (goal %.0f ms)"
          % (args.cycles, packed, plain, unpacking, args.goal_ms))
    return 0 if unpacking <= args.goal_ms else 1


if __name__ == "__main__":
    run_main(main)
