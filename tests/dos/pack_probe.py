#!/usr/bin/env python3
"""PACKPRB.EXE packed and unpacked in one dosbox session: both must print the same
checksum of the program's data (tests/dos/pack_probe.cpp), whose packed stream takes
every path of the unpacking stub. dosbox runs headless (SDL's dummy video driver).

    tests/dos/pack_probe.py --exe-dir build/dos [--work DIR]
"""
import argparse
import os
import shutil
import subprocess

from dosbox_setup import Failure, run_main, work_folder, write_config


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe-dir", required=True)
    parser.add_argument("--work", default="build/pack-probe")
    args = parser.parse_args()

    work, drive, _ = work_folder(args.work, args.exe_dir, ["PACKPRB.EXE"])
    shutil.copy(os.path.join(args.exe_dir, "unpacked", "PACKPRB.EXE"), os.path.join(drive, "PACKUNP.EXE"))
    config = write_config(work, drive, 30000, ["PACKPRB > PACKED.TXT", "PACKUNP > PLAIN.TXT"])
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    with open(os.path.join(work, "dosbox.log"), "w") as log:
        subprocess.run(["dosbox", "-conf", config], env=env, stdout=log, stderr=subprocess.STDOUT,
                       timeout=300, start_new_session=True)

    def report(name):
        try:
            with open(os.path.join(drive, name), "rb") as f:
                return f.read()
        except OSError:
            raise Failure("no " + name)

    packed, plain = report("PACKED.TXT"), report("PLAIN.TXT")
    if not plain.startswith(b"checksum "):
        raise Failure("the unpacked program printed %r" % plain)
    if packed != plain:
        raise Failure("packed %r, unpacked %r" % (packed, plain))
    print("packed and unpacked: " + plain.decode().strip())
    return 0


if __name__ == "__main__":
    run_main(main)
