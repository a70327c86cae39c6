#!/usr/bin/env python3
"""Distinct frames a second of LUNAGRV.EXE's frame loop in dosbox at a fixed speed.

dosbox (core=normal, cycles=fixed N) records its video while the show runs, music on;
ffmpeg then hashes every recorded refresh, and a refresh whose picture differs from
the one before it is a new frame of the show. The count over ten seconds of the frame
loop, divided by ten, is the figure. dosbox records one picture per emulated refresh
and its clock is the emulated one, so the figure does not depend on the host's speed.

The recording key (Ctrl+Alt+F5 by default, which Xvfb takes for itself) is rebound to
F11 in a mapper file, which replaces dosbox's whole key map: it therefore binds the
space bar as well, the only key the session types.
"""
import argparse
import os
import subprocess
import time

from dosbox_run import Session, await_exit, start_dosbox, wait_for
from dosbox_setup import Failure, run_main, work_folder, write_config

BATCH = r"""@ECHO OFF
LUNAGRV > OUT.TXT
ECHO X> DONE.TXT
"""

# SDL 1.2 key codes: space, F11.
MAPPER = 'key_space "key 32"\nhand_video "key 292"\n'

REFRESH_HZ = 70.086


def refresh_hashes(avi):
    """(seconds, hash) of every recorded refresh, in order."""
    result = subprocess.run(["ffmpeg", "-v", "error", "-i", avi, "-map", "0:v", "-f", "framemd5",
                             "-"], capture_output=True, text=True, timeout=600, check=True)
    base = None
    refreshes = []
    for line in result.stdout.splitlines():
        if line.startswith("#tb 0:"):
            numerator, denominator = line.split(":")[1].strip().split("/")
            base = float(numerator) / float(denominator)
        elif line and not line.startswith("#"):
            fields = [f.strip() for f in line.split(",")]
            if fields[0] == "0":
                refreshes.append((int(fields[1]) * base, fields[5]))
    return refreshes


def distinct_per_second(refreshes, start, seconds):
    """New pictures a second over [start, start + seconds) of the recording."""
    count, previous = 0, None
    for at, digest in refreshes:
        if start <= at < start + seconds and digest != previous:
            count += 1
        previous = digest
    return count / seconds


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe-dir", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--cycles", type=int, default=10000)
    parser.add_argument("--options", default="", help="the intro's command tail, e.g. /NS")
    parser.add_argument("--loop-after", type=float, default=16.0,
                        help="seconds from the start key to the recording, well inside "
                             "the frame loop (past the opening, the fade-in and the title)")
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--expect", type=float,
                        help="fail below this many distinct frames a second")
    args = parser.parse_args()

    work, drive, captures = work_folder(
        args.work, args.exe_dir, ("LUNAGRV.EXE",), captures=True,
        batch=BATCH.replace("LUNAGRV", ("LUNAGRV " + args.options).strip(), 1))
    mapper = os.path.join(work, "mapper.map")
    with open(mapper, "w") as out:
        out.write(MAPPER)
    config = write_config(work, drive, args.cycles, ["CALL RUN.BAT"], captures=captures,
                          mapper=mapper, keys=True)

    session = Session(work)
    try:
        dosbox = start_dosbox(session, config, work)
        wait_for(lambda: os.path.exists(os.path.join(drive, "OUT.TXT")), 120,
                 "the intro to start")
        time.sleep(6)  # the report and the AdLib detection, then the key prompt
        session.key("space")
        time.sleep(args.loop_after)
        session.key("F11")  # recording on
        time.sleep(args.seconds + 3)
        session.key("F11")  # recording off: the file is closed
        wait_for(lambda: any(f.lower().endswith(".avi") for f in os.listdir(captures)), 60,
                 "the video recording")
        time.sleep(2)
        session.key("space")
        wait_for(lambda: os.path.exists(os.path.join(drive, "DONE.TXT")), 180,
                 "the intro to end")
        await_exit(dosbox)
    finally:
        session.stop_all()

    avi = sorted(os.path.join(captures, f) for f in os.listdir(captures)
                 if f.lower().endswith(".avi"))[0]
    refreshes = refresh_hashes(avi)
    recorded = len(refreshes) / REFRESH_HZ
    if recorded < args.seconds + 1:
        raise Failure("the recording holds %.1f s, less than %.1f s" % (recorded, args.seconds + 1))
    fps = distinct_per_second(refreshes, 1.0, args.seconds)
    print("cycles=fixed %d %s: %.1f distinct frames a second over %.0f s (%d refreshes recorded)"
          % (args.cycles, args.options, fps, args.seconds, len(refreshes)))
    if args.expect is not None and fps < args.expect:
        raise Failure("%.1f distinct frames a second, below %.1f" % (fps, args.expect))
    return 0


if __name__ == "__main__":
    run_main(main)
