"""What every dosbox run of the DOS tests sets up the same way: a fresh work folder with
drive C holding the programs (and a batch file), dosbox's configuration (a 386 on the
normal core at a fixed speed, OPL2 music, drive C mounted, the commands, exit), and a
main that a ctest timeout's SIGTERM ends through its finally blocks, which stop dosbox
and Xvfb.
"""
import os
import shutil
import signal
import sys


class Failure(Exception):
    pass


def work_folder(work, exe_dir, programs, batch=None, captures=False):
    """(work, drive, captures) of a fresh work folder; captures is None unless asked for."""
    work = os.path.abspath(work)
    shutil.rmtree(work, ignore_errors=True)
    drive = os.path.join(work, "c")
    os.makedirs(drive)
    captures_dir = os.path.join(work, "captures") if captures else None
    if captures_dir:
        os.makedirs(captures_dir)
    for name in programs:
        shutil.copy(os.path.join(exe_dir, name), drive)
    if batch is not None:
        with open(os.path.join(drive, "RUN.BAT"), "w", newline="\r\n") as out:
            out.write(batch)
    return work, drive, captures_dir


def write_config(work, drive, cycles, commands, captures=None, mapper=None, keys=False):
    """dosbox.conf in `work` (its path); `keys` for a session that types keys."""
    lines = ["[sdl]", "output=surface"]
    lines += ["usescancodes=false"] if keys else []
    lines += ["mapperfile=" + mapper] if mapper else []
    lines += ["[dosbox]", "captures=" + captures] if captures else []
    lines += ["[cpu]", "core=normal", "cputype=386", "cycles=fixed %d" % cycles,
              "[sblaster]", "oplmode=opl2",
              "[autoexec]", 'mount c "%s"' % drive, "c:"] + list(commands) + ["exit"]
    path = os.path.join(work, "dosbox.conf")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    return path


def run_main(main):
    """Runs main() as the script's body: a SIGTERM (a ctest timeout) raises SystemExit, so
    the finally blocks and subprocess.run end every process started; a Failure prints
    one line and gives 1."""
    signal.signal(signal.SIGTERM, lambda number, frame: sys.exit(1))
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED:", failure)
        sys.exit(1)
