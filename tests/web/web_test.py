#!/usr/bin/env python3
"""The web page in Debian's chromium (headless), against native headless captures made by
the same source tree.

  web_test.py CASE --page DIR [--native lunagrove --check web_check]
    play        loads with no console error; a key starts the show; the AudioContext runs
                and the worklet consumes samples; a hidden tab pauses machine and music;
                a key ends the show on the EndPage, where "Watch again" restarts the
                machine; a tap starts the show again
    digests-show, digests-turbo
                deterministic mode: the digests of the first seconds of frames and sound
                equal those of the native capture with the same settings
    screenshot  deterministic mode: the page's picture equals the captured frame scaled
                by the same whole multiples
    ticks       the tick counts the page takes and refuses, as --ticks does
    packed      a page that lunagrove-kit pack wrote (--content names the folder it was
                packed from): its title is the board's name, and in deterministic mode
                its digests equal those of `lunagrove --content` on the folder
    packed-refused  the same page with a damaged image in content.js: the page says the
                validator's line instead of showing anything
    bench       prints the emulation's cost per frame (not a test: a measurement)
"""
import argparse
import base64
import functools
import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cdp import Browser  # noqa: E402

# Runs compared with the native program: the page's parameters, the same as options,
# and how many seconds of frames and sound are digested.
RUNS = {
    "show": ("ticks=1234&keys=1,25", ["--ticks", "1234", "--keys", "1,25"], 20),
    # Ends inside the window: the end page and the prompt after it are compared too.
    "turbo": ("ticks=99&keys=1,6&tail=/NS&adlib=no", ["--ticks", "99", "--keys", "1,6", "--adlib", "no", "/NS"], 10),
    "screenshot": ("ticks=1234&keys=1&stop=9.5", ["--ticks", "1234", "--keys", "1", "--limit", "9.5"], 0),
}


def native_capture(args, run, folder):
    """The native program's headless capture of `run` in `folder`."""
    options = RUNS[run][1] + (["--content", args.content] if args.content else [])
    result = subprocess.run([args.native, "--headless", "--no-end-page", "--capture", folder] + options,
                            capture_output=True, text=True)
    # 3: stopped at --limit, as the screenshot's run is meant to be.
    if result.returncode not in (0, 3):
        raise RuntimeError(f"lunagrove {' '.join(options)} failed ({result.returncode}): {result.stderr}")


def serve(folder):
    """The page's folder over HTTP on the loopback address, as web.sh serves it."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, f"http://127.0.0.1:{server.server_port}/index.html"


def state(browser):
    return browser.evaluate("JSON.stringify({state: lunagrove.state, shown: lunagrove.shown, "
                            "audio: lunagrove.audio, exitCode: lunagrove.exitCode, errors: lunagrove.errors})")


def check(condition, what, browser=None):
    if not condition:
        raise AssertionError(what + ("" if browser is None else "; page: " + state(browser)))


def case_play(browser, url, args):
    browser.open(url)
    browser.wait_for("lunagrove.state === 'running' && lunagrove.shown.number > 20", 60)
    check(browser.evaluate("lunagrove.shown.mode") == 3, "the start-up report is in text mode", browser)
    time.sleep(1)
    check(browser.evaluate("lunagrove.shown.mode") == 3, "the report waits for a key", browser)
    browser.key()
    browser.wait_for("lunagrove.shown.mode === 0x13", 30)
    browser.wait_for("lunagrove.audio.state === 'running' && lunagrove.audio.consumed > 49716", 30)
    first = json.loads(state(browser))["audio"]
    time.sleep(2)
    second = json.loads(state(browser))["audio"]
    print("audio:", json.dumps(second))
    check(second["consumed"] - first["consumed"] > 49716 * 1.5, "the worklet consumes about 49,716 samples a second",
          browser)
    check(second["queuedMs"] <= 40, "the worklet's queue stays short", browser)
    case_hidden(browser)
    browser.key("KeyX", "x", 88)
    browser.wait_for("lunagrove.state === 'ended'", 60)
    check(browser.evaluate("lunagrove.exitCode") == 0, "the program ends with code 0", browser)
    check(browser.evaluate("lunagrove.shown.mode") == 3, "the EndPage is in text mode", browser)
    check(browser.evaluate("!document.getElementById('again').hidden"), "\"Watch again\" is offered", browser)
    browser.evaluate("document.getElementById('again').click()")
    browser.wait_for("lunagrove.state === 'running' && lunagrove.shown.number > 20 && lunagrove.shown.mode === 3",
                     30)
    browser.tap(512, 300)
    browser.wait_for("lunagrove.shown.mode === 0x13", 30)


def case_hidden(browser):
    """Another tab in front hides the page: machine and music stop, and go on in step."""
    page = browser.call("Target.getTargetInfo")["targetInfo"]["targetId"]
    other = browser.call("Target.createTarget", url="about:blank")["targetId"]
    browser.wait_for("document.visibilityState === 'hidden'", 10)
    time.sleep(0.3)
    hidden_at = browser.evaluate("lunagrove.latest.time")
    time.sleep(2)
    check(browser.evaluate("lunagrove.latest.time") == hidden_at, "a hidden tab pauses the machine", browser)
    check(browser.evaluate("lunagrove.audio.state") == "suspended", "a hidden tab pauses the music", browser)
    browser.call("Target.activateTarget", targetId=page)
    browser.call("Target.closeTarget", targetId=other)
    browser.wait_for("document.visibilityState === 'visible' && lunagrove.audio.state === 'running'", 10)
    shown_at = time.time()
    time.sleep(1)
    ran = browser.evaluate("lunagrove.latest.time") - hidden_at
    elapsed = (time.time() - shown_at) * 1000
    check(0 < ran < elapsed + 500, f"the machine goes on from where it stood ({ran:.0f} ms in {elapsed:.0f} ms)", browser)


def digests(browser, url, args, run):
    query, _, seconds = RUNS[run]
    browser.open(url + f"?deterministic=1&{query}&digest={seconds}&stop={seconds + 1}")
    with tempfile.TemporaryDirectory() as capture:
        native_capture(args, run, capture)
        native = json.loads(subprocess.run([args.check, "digest", capture, str(seconds)], check=True,
                                           capture_output=True, text=True).stdout)
    page = json.loads(browser.wait_for("lunagrove.digest && JSON.stringify(lunagrove.digest)", 300))
    if run == "turbo":
        check(browser.wait_for("lunagrove.state === 'ended' && lunagrove.shown.mode === 3", 30),
              "the show ends on the end page")
    print(f"page:   {page['frames']} frames {page['framesCrc']}, {page['samples']} samples {page['soundCrc']}")
    print(f"native: {native['frames']} frames {native['framesCrc']}, {native['samples']} samples {native['soundCrc']}")
    for i, (a, b) in enumerate(zip(page["frameCrcs"], native["frameCrcs"])):
        check(a == b, f"frame {i} differs: page {a}, native {b}")
    for key in ("frames", "framesCrc", "samples", "soundCrc"):
        check(page[key] == native[key], f"{key}: page {page[key]}, native {native[key]}")


def case_screenshot(browser, url, args):
    # 1600x1200 is 4:3 and 5x6 times 320x200: the canvas is shown at its own size.
    browser.open(url + "?deterministic=1&" + RUNS["screenshot"][0])
    browser.wait_for("lunagrove.state === 'ended'", 120)
    # The page's own buttons lie over the picture's corner; the capture has none.
    browser.evaluate("document.getElementById('controls').style.display = 'none'")
    browser.wait_for("lunagrove.shown.number === lunagrove.latest.number", 30)
    browser.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
    time.sleep(0.5)
    shown = json.loads(browser.evaluate("JSON.stringify(lunagrove.shown)"))
    check(shown["mode"] == 0x13, "the stop time falls inside the show", browser)
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "shot.png")
        browser.screenshot(shot)
        native_capture(args, "screenshot", tmp)
        frame = os.path.join(tmp, f"frame-{shown['number']:06d}.png")
        result = subprocess.run([args.check, "compare", shot, frame], capture_output=True, text=True)
        print(f"frame {shown['number']}: " + result.stdout.strip() + result.stderr.strip())
        check(result.returncode == 0, "the screenshot equals the native frame")


def case_ticks(browser, url, args):
    """ticks= takes what --ticks takes: the last tick of the day runs, anything else is refused."""
    browser.open(url + "?ticks=1573039")
    browser.wait_for("lunagrove.state === 'running' && lunagrove.shown.number > 20", 60)
    for value in ("1573040", "4294967296", "-1", "12a", ""):
        browser.open(url + "?ticks=" + value)
        browser.wait_for("lunagrove.state === 'ended'", 60)
        check(browser.evaluate("lunagrove.exitCode") == 2, f"ticks={value} is refused", browser)
        message = browser.evaluate("document.getElementById('message').textContent")
        check(message == f'The show did not start: ticks: "{value}" is not a tick count from 0 to 1573039',
              f"ticks={value}: the refusal is shown, not \"{message}\"", browser)


def case_packed(browser, url, args):
    board = open(os.path.join(args.content, "board.txt"), encoding="utf-8").read()
    name = [line[5:].strip() for line in board.splitlines() if line.startswith("name ")][0]
    browser.open(url)
    check(browser.evaluate("document.title") == name, f"the page's title is the board's name, {name}", browser)
    digests(browser, url, args, "show")


def spoil_version(image):
    image[4] = 99


def spoil_tune(image):
    """The module's first byte: the RAD reader's own refusal, thrown from deep inside."""
    offset = int.from_bytes(image[16 + 13 * 8:16 + 13 * 8 + 4], "little")
    image[offset] = ord("X")


def packed_refusal(browser, args, spoil):
    """The page's line for the packed page with its image spoilt."""
    with tempfile.TemporaryDirectory() as page:
        for name in os.listdir(args.page):
            with open(os.path.join(args.page, name), "rb") as source:
                data = source.read()
            if name == "content.js":
                text = data.decode("ascii")
                start = text.index('"') + 1
                image = bytearray(base64.b64decode(text[start:text.index('"', start)]))
                spoil(image)
                data = (text[:start] + base64.b64encode(bytes(image)).decode("ascii") + '";\n').encode("ascii")
            with open(os.path.join(page, name), "wb") as out:
                out.write(data)
        server, damaged = serve(page)
        try:
            browser.open(damaged)
            browser.wait_for("lunagrove.state === 'ended'", 60)
            check(browser.evaluate("lunagrove.exitCode") == 2, "the damaged image is refused", browser)
            check(browser.evaluate("lunagrove.shown.number") == -1, "nothing of the show is drawn", browser)
            return browser.evaluate("document.getElementById('message').textContent")
        finally:
            server.shutdown()


def case_packed_refused(browser, url, args):
    """content.js with a damaged image: the validator's line, no show."""
    for spoil, line in ((spoil_version, "content.js: header: version 99; this program reads version"),
                        (spoil_tune, "content.js: block tune: module: ")):
        message = packed_refusal(browser, args, spoil)
        check(message.startswith("The show did not start: " + line),
              f"the page says the validator's line, not \"{message}\"", browser)


def case_bench(browser, url, args):
    browser.open(url + "?bench=1")
    bench = json.loads(browser.wait_for("lunagrove.bench && JSON.stringify(lunagrove.bench)", 300))
    print(f"emulation: {bench['msPerFrame']:.2f} ms per {bench['frameMs']:.1f} ms frame "
          f"({bench['frames']} frames of the show)")


CASES = {
    "play": case_play, "screenshot": case_screenshot, "bench": case_bench, "ticks": case_ticks,
    "digests-show": lambda browser, url, args: digests(browser, url, args, "show"),
    "digests-turbo": lambda browser, url, args: digests(browser, url, args, "turbo"),
    "packed": case_packed, "packed-refused": case_packed_refused,
}
VIEWPORTS = {"screenshot": (1600, 1200)}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=CASES)
    parser.add_argument("--page", required=True)
    parser.add_argument("--native")
    parser.add_argument("--check")
    parser.add_argument("--content")
    args = parser.parse_args()
    server, url = serve(args.page)
    browser = Browser(*VIEWPORTS.get(args.case, (1024, 768)))
    try:
        CASES[args.case](browser, url, args)
        errors = browser.console_errors
        check(not errors, "console errors: " + "; ".join(errors))
    finally:
        browser.close()
        server.shutdown()
    print(args.case + ": ok")


if __name__ == "__main__":
    main()
