#!/usr/bin/env python3
"""Runs LUNAGRV.EXE in Debian's dosbox under Xvfb and checks what it leaves behind.

The session, in one batch file inside dosbox: VECPROBE (timer vector and rate
before), the intro with its DOS output redirected to a file, its return code,
VECPROBE again (after), VECPROBE /50 (shows that the rate measurement tells 50 Hz
from the BIOS rate), then a wait for a key so the EndPage can be photographed.
Keys go in with xdotool; screenshots are dosbox's own (Ctrl+F5). Every process this
script starts is ended on every path.

Checks: return code 0; vector after == vector before; timer back at the BIOS rate;
the DOS output equals the native headless run's dos-output.bin byte for byte (when
the native program is given); a screenshot in the frame loop (mode 13h, 320x200,
many colours) and one of the EndPage (text mode). dosbox's raw OPL capture
(Ctrl+Alt+F7), which keeps the writes that change a register, equals the native
trace's changing writes for the first 20 s of music.
"""
import argparse
import os
import random
import signal
import struct
import subprocess
import time
import zlib

from dosbox_setup import Failure, run_main, work_folder, write_config

BATCH = r"""@ECHO OFF
VECPROBE > BEFORE.TXT
ECHO X> STAGE1.TXT
LUNAGRV > OUT.TXT
IF ERRORLEVEL 1 ECHO FAIL> RC.TXT
IF NOT ERRORLEVEL 1 ECHO OK> RC.TXT
VECPROBE > AFTER.TXT
VECPROBE /50 > CHECK50.TXT
VECPROBE /P > CPUERROR.TXT
IF ERRORLEVEL 1 IF NOT ERRORLEVEL 2 ECHO 1> CPURC.TXT
ECHO X> STAGE2.TXT
VECPROBE /W
"""



def check(condition, message):
    if not condition:
        raise Failure(message)
    print("ok:", message)


def wait_for(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if predicate():
            return
        time.sleep(0.25)
    raise Failure("timed out after %d s waiting for %s" % (timeout, what))


def png_read(path):
    """(width, height, rows of pixel values) of an 8-bit PNG, palette or RGB."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width, height, colour = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 3), "unexpected PNG format"
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    step = 3 if colour == 2 else 1
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line) if step == 1 else
                    [bytes(line[i:i + 3]) for i in range(0, stride, 3)])
        previous = line
    return width, height, rows


def distinct_values(rows):
    seen = set()
    for row in rows:
        seen.update(row)
    return len(seen)


def probe_read(path):
    """(vector 'SSSS:OOOO', highest PIT count) from a VECPROBE report."""
    text = open(path, "rb").read().decode("ascii", "replace")
    vector = text.split("INT 08h ")[1][:9]
    top = int(text.split("PIT 0 top ")[1][:4], 16)
    return vector, top


def opl_pairs_from_trace(path):
    """Register/value pairs from the native trace of ports 388h and 389h."""
    pairs, register = [], None
    for line in open(path):
        fields = line.split()
        if len(fields) != 4 or fields[2] != "out":
            continue
        port, value = int(fields[1], 16), int(fields[3], 16)
        if port == 0x388:
            register = value
        elif port == 0x389 and register is not None:
            pairs.append((float(fields[0]), register, value))
    return pairs


def opl_pairs_from_dro(path):
    """Register/value pairs from a DRO capture (versions 0.1 and 2.0)."""
    data = open(path, "rb").read()
    if data[:8] != b"DBRAWOPL":
        raise Failure("%s is no DRO file" % path)
    major, minor = struct.unpack("<HH", data[8:12])
    pairs = []
    if (major, minor) == (2, 0):
        count, _, _, _, _, short_delay, long_delay, codes = struct.unpack(
            "<IIBBBBBB", data[12:26])
        table = data[26:26 + codes]
        pos = 26 + codes
        for _ in range(count):
            code, value = data[pos], data[pos + 1]
            pos += 2
            if code in (short_delay, long_delay):
                continue
            register = table[code & 0x7F]
            if code & 0x80 == 0:
                pairs.append((register, value))
        return pairs
    # Version 0.1: a 24-byte header, then commands: 0/1 delays, 2/3 bank, 4 escape.
    pos = 24
    while pos < len(data):
        code = data[pos]
        if code == 0:
            pos += 2
        elif code == 1:
            pos += 3
        elif code in (2, 3):
            pos += 1
        else:
            if code == 4:
                pos += 1
                code = data[pos]
            pairs.append((code, data[pos + 1]))
            pos += 2
    return pairs


def dro_milliseconds(path):
    """The length of a DRO capture as its header gives it."""
    data = open(path, "rb").read()
    offset = 16 if struct.unpack("<HH", data[8:12]) == (2, 0) else 12
    return struct.unpack("<I", data[offset:offset + 4])[0]


class Session:
    def __init__(self, work):
        self.work = work
        self.processes = []
        self.display = None

    def start(self, argv, **kwargs):
        process = subprocess.Popen(argv, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def stop_all(self):
        processes, self.processes = self.processes, []
        for process in reversed(processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    os.killpg(process.pid, signal.SIGKILL)
                    process.wait()

    def start_xvfb(self):
        # A random, high display number, clear of the servers other sessions on this
        # machine may run. -noreset: by default the server resets whenever its last
        # client leaves (here the probe below), and a client that connects during the
        # reset is refused.
        for _ in range(20):
            number = random.randrange(1000, 30000)
            if os.path.exists("/tmp/.X%d-lock" % number):
                continue
            server = self.start(["Xvfb", ":%d" % number, "-screen", "0", "1024x768x24",
                                 "-nolisten", "tcp", "-noreset"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.display = ":%d" % number
            deadline = time.monotonic() + 30
            while time.monotonic() < deadline and server.poll() is None:
                probe = subprocess.run(["xdotool", "getdisplaygeometry"],
                                       env=self.environment(), capture_output=True)
                if probe.returncode == 0:
                    return
                time.sleep(0.25)
            self.stop_all()
        raise Failure("Xvfb did not start")

    def environment(self):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
        return env

    def window(self):
        result = subprocess.run(["xdotool", "search", "--class", "dosbox"],
                                env=self.environment(), capture_output=True, text=True)
        ids = result.stdout.split()
        return ids[0] if ids else None

    def key(self, name):
        subprocess.run(["xdotool", "key", "--window", self.window(), name],
                       env=self.environment(), capture_output=True, timeout=30)


def pictures(captures):
    return {name for name in os.listdir(captures) if name.lower().endswith(".png")}


def screenshot(session, captures, what):
    before = pictures(captures)
    session.key("ctrl+F5")
    wait_for(lambda: len(pictures(captures) - before) > 0, 60, "screenshot of " + what)
    name = sorted(pictures(captures) - before)[0]
    time.sleep(1)  # the file is written in one go, but give it a moment to close
    return os.path.join(captures, name)


def await_exit(dosbox):
    """Gives dosbox a minute to leave through its own exit; after that the session's stop
    ends it."""
    try:
        dosbox.wait(timeout=60)
    except subprocess.TimeoutExpired:
        print("note: dosbox did not exit by itself; it is ended")


def start_dosbox(session, config, work, attempts=3):
    """dosbox with its window up; a start that fails anyway is retried on a fresh Xvfb."""
    for attempt in range(attempts):
        session.start_xvfb()
        log_path = os.path.join(work, "dosbox-%d.log" % attempt)
        with open(log_path, "w") as log:
            dosbox = session.start(["dosbox", "-conf", config], env=session.environment(),
                                   stdout=log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline and dosbox.poll() is None:
            if session.window() is not None:
                return dosbox
            time.sleep(0.25)
        print("note: dosbox start %d failed:" % attempt, open(log_path).read().strip()[-200:])
        session.stop_all()
    raise Failure("dosbox did not open its window")


def run_native(native, work):
    """The same run headless on the emulated PC: its DOS output and OPL trace."""
    capture = os.path.join(work, "native")
    trace = os.path.join(work, "native-opl.txt")
    subprocess.run([native, "--headless", "--keys", "3,40", "--ticks", "0",
                    "--capture", capture, "--trace", trace, "--trace-ports", "388-389",
                    "--no-end-page"], check=True, timeout=900,
                   stdout=subprocess.DEVNULL)
    output = open(os.path.join(capture, "dos-output.bin"), "rb").read()
    return output, opl_pairs_from_trace(trace)


def run_native_8086(native, work):
    """The native program on an emulated 8086: its DOS output and return code."""
    capture = os.path.join(work, "native-8086")
    result = subprocess.run([native, "--headless", "--cpu", "8086", "--ticks", "0",
                             "--capture", capture, "--no-end-page"], timeout=300,
                            stdout=subprocess.DEVNULL)
    return open(os.path.join(capture, "dos-output.bin"), "rb").read(), result.returncode


# What dosbox's raw capture holds, as found by trying: it begins at the first key-on
# (a write to B0h-B8h with bit 5 set) with the chip's registers as they stand just
# before it, in an order of its own, and from there on it keeps each write that
# changes a register. So the two runs are compared as the register state just before
# the first key-on, then write for write as the changing writes from that key-on on.
SETUP_REGISTERS = (0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0xBD)


def is_key_on(register, value):
    return 0xB0 <= register <= 0xB8 and value & 0x20 != 0


def split_at_first_key_on(pairs):
    """(register state before the first key-on, changing writes from it on)."""
    registers, before, after = {}, {}, None
    for time_us, register, value in pairs:
        if after is None and is_key_on(register, value):
            after = []
            before = {r: v for r, v in registers.items() if r not in SETUP_REGISTERS and v != 0}
        if after is None:
            registers[register] = value
        elif registers.get(register, 0) != value:
            after.append((time_us, register, value))
            registers[register] = value
    return before, after or []


def compare_opl(dro_files, native_pairs, seconds=20.0):
    check(len(dro_files) == 1, "dosbox wrote one raw OPL capture")
    dro_before, dro_after = split_at_first_key_on(
        [(0, r, v) for r, v in opl_pairs_from_dro(dro_files[0])])
    native_before, native_after = split_at_first_key_on(native_pairs)
    check(len(native_after) > 0, "the native run played music")
    check(dro_before == native_before,
          "the registers before the first note agree (%d set)" % len(native_before))
    captured_ms = dro_milliseconds(dro_files[0])
    check(captured_ms >= seconds * 1000 + 2000,
          "the raw OPL capture spans the first %d s of music (%d ms)" % (seconds, captured_ms))
    window = [(r, v) for t, r, v in native_after if t < native_after[0][0] + seconds * 1e6]
    captured = [(r, v) for _, r, v in dro_after[:len(window)]]
    if captured != window:
        for i, (a, b) in enumerate(zip(captured + [(-1, -1)], window)):
            if a != b:
                print("first difference at write %d: dosbox %02X=%02X, native %02X=%02X"
                      % (i, a[0] & 0xFF, a[1] & 0xFF, b[0], b[1]))
                break
    check(captured == window,
          "the first %d s of music: %d changing OPL writes equal the native trace"
          % (seconds, len(window)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe-dir", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--native")
    parser.add_argument("--show-seconds", type=float, default=50.0)
    args = parser.parse_args()

    work, drive, captures = work_folder(args.work, args.exe_dir, ("LUNAGRV.EXE", "VECPROBE.EXE"),
                                        batch=BATCH, captures=True)
    config = write_config(work, drive, 30000, ["CALL RUN.BAT"], captures=captures, keys=True)

    native_output, native_pairs = (run_native(args.native, work) if args.native
                                   else (None, None))
    native_8086 = run_native_8086(args.native, work) if args.native else None

    session = Session(work)
    try:
        dosbox = start_dosbox(session, config, work)
        stage = lambda name: os.path.exists(os.path.join(drive, name))
        wait_for(lambda: stage("STAGE1.TXT"), 120, "the intro to start")
        time.sleep(4)  # the report and the AdLib detection
        session.key("ctrl+alt+F7")  # dosbox's raw OPL capture on
        report_shot = screenshot(session, captures, "the start-up report")
        session.key("space")
        time.sleep(args.show_seconds / 2)
        show_shot = screenshot(session, captures, "the frame loop")
        time.sleep(args.show_seconds / 2)
        session.key("space")
        wait_for(lambda: stage("STAGE2.TXT"), 180, "the intro to end")
        time.sleep(2)
        session.key("ctrl+alt+F7")  # raw OPL capture off: the file is written
        wait_for(lambda: any(f.lower().endswith(".dro") for f in os.listdir(captures)),
                 60, "the raw OPL capture")
        end_shot = screenshot(session, captures, "the EndPage")
        session.key("space")
        await_exit(dosbox)
    finally:
        session.stop_all()

    check(open(os.path.join(drive, "RC.TXT")).read().strip() == "OK", "the intro's return code is 0")
    vector_before, _ = probe_read(os.path.join(drive, "BEFORE.TXT"))
    vector_after, top_after = probe_read(os.path.join(drive, "AFTER.TXT"))
    _, top_50 = probe_read(os.path.join(drive, "CHECK50.TXT"))
    check(vector_after == vector_before, "INT 08h vector unchanged (%s)" % vector_after)
    check(0x5C00 <= top_50 <= 0x5D37, "the probe sees 50 Hz as divisor 5D37h (top %04X)" % top_50)
    check(top_after >= 0xF000, "the timer is back at its BIOS rate (top %04X)" % top_after)
    output = open(os.path.join(drive, "OUT.TXT"), "rb").read()
    check(b"Press any key to continue..." in output, "the start-up report was printed through DOS")
    if native_output is not None:
        check(output == native_output, "the DOS output equals the native dos-output.bin")
    cpu_error = open(os.path.join(drive, "CPUERROR.TXT"), "rb").read()
    check(b"ERROR: 386 or better required" in cpu_error,
          "the entry's processor error path prints the processor error")
    check(os.path.exists(os.path.join(drive, "CPURC.TXT")),
          "the entry's processor error path ends with return code 1")
    if native_8086 is not None:
        check(cpu_error == native_8086[0] and native_8086[1] == 1,
              "it prints what the native program prints on an 8086, with its return code")
    width, height, rows = png_read(show_shot)
    check((width, height) == (320, 200), "the frame loop screenshot is mode 13h")
    check(distinct_values(rows) >= 16, "the frame loop screenshot shows the picture and the balls")
    width, height, _ = png_read(end_shot)
    check(height == 400, "the last screenshot is text mode (the EndPage)")
    print("screenshots:", report_shot, show_shot, end_shot)
    if native_pairs is not None:
        dro = sorted(os.path.join(captures, f) for f in os.listdir(captures)
                     if f.lower().endswith(".dro"))
        compare_opl(dro, native_pairs)
    return 0


if __name__ == "__main__":
    run_main(main)
