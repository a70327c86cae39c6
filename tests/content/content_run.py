#!/usr/bin/env python3
"""Shows that a content folder's sources are what the native program and the DOS
executable built from it use.

  native      the native build from the folder and the default build run the same
              headless show: the folder's picture is in the frames, its texts in the
              band, its name and number on the EndPage, its tune's instrument among the
              OPL2 writes; the default build shows none of them.
  image       LUNAGRV.EXE (or the web page's WebAssembly, in lunagrove-wasm.js) from the folder holds the
              folder's tune and EndPage cells.
  same        the program run with --content on the folder (and on its compiled image)
              gives the frames, sound and end page of the build from the folder, byte
              for byte, and the build's embedded image is what the compiler makes of it.
  dos-session the DOS session test (tests/dos/dosbox_run.py) on that executable, against
              the native build from the folder, and the folder's picture in its
              screenshot of the frame loop.
"""
import argparse
import base64
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dos"))
import dosbox_run  # noqa: E402  (its PNG reader and its checks' way of reporting)

PHONE = "+44 1632 960777"
NAME = "\u00b7M\u00b7O\u00b7O\u00b7N\u00b7B\u00b7A\u00b7S\u00b7E\u00b7"  # as the title row shows it
# The folder's picture: colour 9 in the block at the top left, colour 12 in rows 40-43.
BLOCK, STRIPE = (0, 0, 100, 40, 9), (0, 40, 320, 4, 12)
CARRIER = ("23", "3A")  # its instrument 1: carrier register 23h of channel 0 gets 3Ah


def share(rows, area):
    x0, y0, w, h, colour = area
    hits = sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if rows[y][x] == colour)
    return hits / float(w * h)


def run_show(binary, work):
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    capture, trace = os.path.join(work, "capture"), os.path.join(work, "opl.txt")
    result = subprocess.run([binary, "--headless", "--ticks", "4660", "--keys", "1,12", "--limit", "20",
                             "--capture", capture, "--trace", trace, "--trace-ports", "388-389"],
                            capture_output=True, timeout=600)
    dosbox_run.check(result.returncode == 0, "%s ran the show (exit %d)" % (binary, result.returncode))
    frames = {}
    for line in open(os.path.join(capture, "index.txt")):
        number, micros, mode, name = line.split()
        frames[int(number)] = (int(micros), mode, os.path.join(capture, name))
    return result.stdout.decode("utf-8", "replace"), frames, open(trace).read().split("\n")


def frame_at(frames, seconds):
    """The graphics frame shown at this virtual time."""
    number = max(n for n, (micros, mode, _) in frames.items() if micros <= seconds * 1e6 and mode == "13")
    return dosbox_run.png_read(frames[number][2])[2]


def writes(trace):
    """(register, value) of every OPL2 write, in hex as the trace has them."""
    pairs, register = [], None
    for line in trace:
        fields = line.split()
        if len(fields) == 4 and fields[2] == "out":
            if fields[1] == "0388":
                register = fields[3]
            elif fields[1] == "0389" and register is not None:
                pairs.append((register, fields[3]))
    return pairs


def native(args):
    own_out, own_frames, own_trace = run_show(args.content_bin, os.path.join(args.work, "own"))
    std_out, std_frames, std_trace = run_show(args.default_bin, os.path.join(args.work, "default"))
    own, std = frame_at(own_frames, 10), frame_at(std_frames, 10)
    dosbox_run.check(share(own, BLOCK) > 0.6 and share(own, STRIPE) > 0.6, "the folder's picture is in the show")
    dosbox_run.check(share(std, BLOCK) < 0.3, "the default build shows its own picture")
    band = lambda rows: [bytes(rows[y]) for y in range(161, 199)]
    changed = sum(1 for s in (8, 9, 10, 11) if band(frame_at(own_frames, s)) != band(frame_at(std_frames, s)))
    dosbox_run.check(changed == 4, "the band's scrollers show other texts")
    dosbox_run.check(PHONE in own_out and PHONE not in std_out, "the EndPage calls the folder's number")
    dosbox_run.check(NAME in own_out and NAME not in std_out, "the EndPage's title row shows the folder's name")
    dosbox_run.check(CARRIER in writes(own_trace) and CARRIER not in writes(std_trace),
                     "the OPL2 gets the folder's instrument")
    return 0


def image(args):
    image = open(args.exe, "rb").read()
    if args.exe.endswith("-wasm.js"):
        # The page carries its WebAssembly as base64 in a classic script.
        text = image.decode()
        image = base64.b64decode(text[text.index('"') + 1:text.rindex('"')])
    module = os.path.join(args.work, "tune.rad")
    os.makedirs(args.work, exist_ok=True)
    subprocess.run([args.rad_tool, "module", os.path.join(args.content, "tune.txt"), module], check=True)
    name = os.path.basename(args.exe)
    tune = open(module, "rb").read()
    if name.endswith((".wasm", "-wasm.js")):
        # The page's data segments leave out runs of 00h bytes: look for the module's
        # header and first instrument, which hold none.
        tune = tune[:tune.index(b"\0")]
        dosbox_run.check(len(tune) >= 24, "the folder's tune starts with %d bytes without 00h" % len(tune))
    dosbox_run.check(tune in image, "%s holds the folder's tune" % name)
    # The call row's digits are cells of character and attribute 0Bh.
    cells = b"".join(bytes([ord(c), 0x0B if c.isdigit() else 0x09]) for c in PHONE)
    dosbox_run.check(cells in image, "%s holds the folder's number in the EndPage" % name)
    return 0


def capture_files(binary, work, extra):
    """Every file of a short headless show's capture, and what it printed."""
    shutil.rmtree(work, ignore_errors=True)
    capture = os.path.join(work, "capture")
    result = subprocess.run([binary, "--headless", "--ticks", "4660", "--keys", "1,6", "--limit", "10",
                             "--capture", capture] + extra, capture_output=True, timeout=600)
    dosbox_run.check(result.returncode == 0, "%s %s ran the show (exit %d: %s)" %
                     (binary, " ".join(extra), result.returncode, result.stderr.decode("utf-8", "replace")))
    files = {name: open(os.path.join(capture, name), "rb").read() for name in sorted(os.listdir(capture))}
    return files, result.stdout


def same(args):
    work = os.path.abspath(args.work)
    os.makedirs(work, exist_ok=True)
    compiled = os.path.join(work, "folder.lgc")
    subprocess.run([args.compile_tool, args.content, args.stock, compiled], check=True)
    dosbox_run.check(open(compiled, "rb").read() == open(args.image, "rb").read(),
                     "the build's content image is what the compiler makes of the folder")
    built = capture_files(args.content_bin, os.path.join(work, "built"), [])
    for extra in (["--content", args.content], ["--content", compiled]):
        run = capture_files(args.default_bin, os.path.join(work, "run"), extra)
        dosbox_run.check(run[1] == built[1], "%s prints the built end page" % " ".join(extra))
        dosbox_run.check(sorted(run[0]) == sorted(built[0]), "%s captures the same files" % " ".join(extra))
        for name in built[0]:
            dosbox_run.check(run[0][name] == built[0][name], "%s gives the built %s" % (" ".join(extra), name))
    return 0


def dos_session(args):
    work = os.path.abspath(args.work)
    result = subprocess.run([sys.executable, os.path.join(os.path.dirname(dosbox_run.__file__), "dosbox_run.py"),
                             "--exe-dir", args.exe_dir, "--work", work, "--native", args.content_bin])
    dosbox_run.check(result.returncode == 0, "the DOS session of the folder's build passed")
    captures = os.path.join(work, "captures")
    shots = [os.path.join(captures, f) for f in sorted(os.listdir(captures)) if f.lower().endswith(".png")]
    graphics = [dosbox_run.png_read(s) for s in shots]
    graphics = [rows for width, height, rows in graphics if (width, height) == (320, 200)]
    dosbox_run.check(len(graphics) == 1 and share(graphics[0], BLOCK) > 0.6,
                     "the DOS frame loop shows the folder's picture")
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("step", choices=["native", "image", "same", "dos-session"])
    parser.add_argument("--work", required=True)
    parser.add_argument("--content")
    parser.add_argument("--content-bin")
    parser.add_argument("--default-bin")
    parser.add_argument("--exe")
    parser.add_argument("--exe-dir")
    parser.add_argument("--rad-tool")
    parser.add_argument("--image")
    parser.add_argument("--stock")
    parser.add_argument("--compile-tool")
    args = parser.parse_args()
    return {"native": native, "image": image, "same": same, "dos-session": dos_session}[args.step](args)


if __name__ == "__main__":
    try:
        sys.exit(main())
    except dosbox_run.Failure as failure:
        print("FAILED:", failure)
        sys.exit(1)
