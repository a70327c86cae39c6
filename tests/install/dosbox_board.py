#!/usr/bin/env python3
"""A packed EXE of tests/content/board in Debian's dosbox under Xvfb, one short run: a
key starts the show, a screenshot of the frame loop shows the board's picture (colour
9 in the block at its top left), a key ends it; its DOS output equals that of the
native program shown the same image with --content.

  dosbox_board.py --exe OUT/NAME.EXE --native lunagrove --content OUT/name.lgc --work DIR
"""
import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dos"))
from dosbox_run import Session, check, png_read, screenshot, start_dosbox, wait_for, await_exit  # noqa: E402
from dosbox_setup import run_main, work_folder, write_config  # noqa: E402

BLOCK = (0, 0, 100, 40, 9)  # x, y, width, height, colour of the board's picture


def block_share(rows):
    x0, y0, w, h, colour = BLOCK
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if rows[y][x] == colour) / float(w * h)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--native", required=True)
    parser.add_argument("--content", required=True)
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    name = os.path.basename(args.exe)
    batch = "@ECHO OFF\n%s > OUT.TXT\nECHO X> DONE.TXT\n" % os.path.splitext(name)[0]
    work, drive, captures = work_folder(args.work, os.path.dirname(os.path.abspath(args.exe)), (name,),
                                        batch=batch, captures=True)
    config = write_config(work, drive, 30000, ["CALL RUN.BAT"], captures=captures, keys=True)
    native = os.path.join(work, "native")
    subprocess.run([args.native, "--no-config", "--headless", "--ticks", "0", "--keys", "3,20", "--no-end-page",
                    "--content", args.content, "--capture", native], check=True, timeout=600,
                   stdout=subprocess.DEVNULL)

    session = Session(work)
    try:
        dosbox = start_dosbox(session, config, work)
        wait_for(lambda: os.path.exists(os.path.join(drive, "OUT.TXT")), 120, "the intro to start")
        time.sleep(4)  # the report and the AdLib detection
        session.key("space")
        time.sleep(8)  # past the picture's drop and bounce, at full speed
        # On a loaded machine dosbox falls behind the host clock: shots until one shows
        # the picture, within a generous deadline.
        deadline = time.monotonic() + 120
        while True:
            width, height, rows = png_read(screenshot(session, captures, "the frame loop"))
            shows = (width, height) == (320, 200) and block_share(rows) > 0.6
            if shows or time.monotonic() > deadline:
                break
            time.sleep(1)
        session.key("space")
        wait_for(lambda: os.path.exists(os.path.join(drive, "DONE.TXT")), 180, "the intro to end")
        await_exit(dosbox)
    finally:
        session.stop_all()

    check(shows, "%s shows the board's picture" % name)
    output = open(os.path.join(drive, "OUT.TXT"), "rb").read()
    check(output == open(os.path.join(native, "dos-output.bin"), "rb").read(),
          "%s's DOS output equals lunagrove --content's" % name)
    return 0


if __name__ == "__main__":
    run_main(main)
