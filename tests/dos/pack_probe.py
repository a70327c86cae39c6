#!/usr/bin/env python3
"""PACKPRB.EXE packed and unpacked in one dosbox session: both must print the same
checksum of the program's data (tests/dos/pack_probe.cpp), whose packed stream takes
every path of the unpacking stub. So must PACKW.EXE, the packed file with the stub's
choice of loop turned to the one for processors before the 386 (word moves), which
dosbox would otherwise never run. dosbox runs headless (SDL's dummy video driver).

    tests/dos/pack_probe.py --exe-dir build/dos [--work DIR]
"""
import argparse
import os
import shutil
import subprocess

from dosbox_setup import Failure, run_main, work_folder, write_config

HEADER = 32


def word_loop(packed):
    """The packed file with the stub's two `mov word cs:[run_loop], LOOP` (2E C7 06,
    the variable, the loop), the word loop's and then the 386's, both the word loop's."""
    stub = packed[HEADER:HEADER + 1024]
    found = [i for i in range(len(stub) - 7) if stub[i:i + 3] == b"\x2e\xc7\x06"]
    if len(found) != 2 or stub[found[0] + 3:found[0] + 5] != stub[found[1] + 3:found[1] + 5]:
        raise Failure("the stub's choice of loop is not where it was expected")
    out = bytearray(packed)
    at = HEADER + found[1] + 5
    out[at:at + 2] = stub[found[0] + 5:found[0] + 7]
    return bytes(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe-dir", required=True)
    parser.add_argument("--work", default="build/pack-probe")
    args = parser.parse_args()

    work, drive, _ = work_folder(args.work, args.exe_dir, ["PACKPRB.EXE"])
    shutil.copy(os.path.join(args.exe_dir, "unpacked", "PACKPRB.EXE"), os.path.join(drive, "PACKUNP.EXE"))
    with open(os.path.join(args.exe_dir, "PACKPRB.EXE"), "rb") as f, \
            open(os.path.join(drive, "PACKW.EXE"), "wb") as out:
        out.write(word_loop(f.read()))
    config = write_config(work, drive, 30000, ["PACKPRB > PACKED.TXT", "PACKW > WORDS.TXT", "PACKUNP > PLAIN.TXT"])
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

    packed, words, plain = report("PACKED.TXT"), report("WORDS.TXT"), report("PLAIN.TXT")
    if not plain.startswith(b"checksum "):
        raise Failure("the unpacked program printed %r" % plain)
    if packed != plain or words != plain:
        raise Failure("packed %r, with the word loop %r, unpacked %r" % (packed, words, plain))
    print("packed (both loops) and unpacked: " + plain.decode().strip())
    return 0


if __name__ == "__main__":
    run_main(main)
