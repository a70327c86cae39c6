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
    packed-file the same page opened from disk: its digests equal those of --content
    packed-refused  the same page with a damaged image in content.js: the page says the
                validator's line instead of showing anything
    packed-prompt   a page packed under the board's own EXE name (--other: the same board
                packed as LUNAGRV): at the start screen only the DOS prompt line differs
    params      every address parameter: a good value runs, a bad one shows its message
                and nothing runs
    file        opened from disk (file://): the start screen, a key starts the show with
                its sound, no console error
    firefox-file
                the same in Firefox (WebDriver BiDi), but for the sound, which headless
                Firefox does not play
    insecure    over plain http from a name that is not this computer's: the page says
                on screen that there is no sound, and runs
    keys        F6 to F8 work the sound and are kept for the next visit; on the end page
                the buttons have the keyboard (focus, Tab, Enter, Space); fullscreen's
                label follows the state
    layout      the controls beside or below the picture, never on it, at viewports from
                320x240 to 3840x2160, portrait and landscape; the touch hint on a touch
                screen
    loading     a slow link: the page's loading line with the share loaded
    at          at= in deterministic mode: the digests equal those of a native --at
                capture; live: the show goes on from that moment
    offline     after one visit the service worker serves the page with the server gone
    bench       prints the emulation's cost per frame and the start screen's time (not a
                test: a measurement)
    crisp       prints the share of blurred lit pixels of the start screen at 1366x768
                and 1920x1080 (a measurement)
    pacing      prints, for 20 s of the live show, how often a redraw repeated a refresh
                and the spacing of the double steps (a measurement: it depends on the
                machine's load)
"""
import argparse
import base64
import functools
import http.server
import json
import os
import shutil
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
    # 5 s from 10 s after the start key, which the machine presses itself at 0.5 s.
    "at": ("ticks=1234&at=10", ["--ticks", "1234", "--at", "10", "--limit", "16"], 5),
    "start": ("ticks=1234", ["--ticks", "1234", "--limit", "1"], 0),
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

    class Server(http.server.ThreadingHTTPServer):
        # The page asks for a dozen files at once; the default backlog of 5 resets some
        # of those connections on a loaded machine.
        request_queue_size = 64

    handler = functools.partial(Quiet, directory=folder)
    server = Server(("127.0.0.1", 0), handler)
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
    check_sound_in_step(browser)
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


def median(values):
    ordered = sorted(values)
    return ordered[len(ordered) // 2]


# The worklet holds its queue between these (ms) while nothing disturbs it.
QUEUE_BAND = (9, 24)


def check_sound_in_step(browser, wanted=8, spacing=0.25, deadline=30):
    """The sound plays at its rate, in step with the picture, judged on the worklet's
    reports until `wanted` of them found its queue in its band. On a loaded machine the
    page stalls now and then: the sound runs dry, refills in a burst and the queue eases
    back slowly (3 ms a second), which is no fault; only the readings of a steady queue
    judge the delay. A page whose sound is late, whose queue never comes back to its
    band, or which is silent, fails."""
    taken, steady = [], []
    give_up = time.time() + deadline
    while len(steady) < wanted and time.time() < give_up:
        audio = json.loads(state(browser))["audio"]
        lead = browser.evaluate("lunagrove.leadMs")
        taken.append((time.time(), audio))
        if QUEUE_BAND[0] <= audio["queuedMs"] <= QUEUE_BAND[1]:
            steady.append((audio, lead))
        time.sleep(spacing)
    (start, first), (end, last) = taken[0], taken[-1]
    print("audio:", json.dumps(last), f"steady readings {len(steady)} of {len(taken)}, "
          f"underruns during them {last['underruns'] - first['underruns']}")
    rate = (last["consumed"] - first["consumed"]) / (end - start)
    check(rate > 49716 * 0.75, f"the worklet consumes about 49,716 samples a second ({rate:.0f})", browser)
    queues = ", ".join(f"{a['queuedMs']:.0f}" for _, a in taken)
    check(len(steady) >= wanted, f"the worklet's queue comes back to {QUEUE_BAND} ms (queued: {queues})", browser)
    # Heard when seen: the machine leads the picture by the sound's queue and the device.
    off = median(a["latencyMs"] - lead for a, lead in steady)
    delays = ", ".join(f"{a['latencyMs']:.0f}/{lead:.0f}" for a, lead in steady)
    check(abs(off) < 15, f"the sound's delay against the lead, median {off:+.0f} ms (delay/lead: {delays})", browser)


def settled(browser, expression, what, still=0.5, timeout=10):
    """The value of `expression` once it has stood still for `still` seconds."""
    deadline = time.time() + timeout
    value = browser.evaluate(expression)
    while time.time() < deadline:
        time.sleep(still)
        now = browser.evaluate(expression)
        if now == value:
            return value
        value = now
    raise AssertionError(f"{what}: {expression} still moves after {timeout} s; page: {state(browser)}")


def case_hidden(browser):
    """Another tab in front hides the page: machine and music stop, and go on in step."""
    page = browser.call("Target.getTargetInfo")["targetInfo"]["targetId"]
    other = browser.call("Target.createTarget", url="about:blank")["targetId"]
    browser.wait_for("document.visibilityState === 'hidden'", 10)
    browser.wait_for("lunagrove.audio.state === 'suspended'", 10)
    # The machine finishes the slice it was running when the page was hidden: the time it
    # stops at is the one that must then hold.
    hidden_at = settled(browser, "lunagrove.latest.time", "a hidden tab pauses the machine")
    time.sleep(2)
    check(browser.evaluate("lunagrove.latest.time") == hidden_at, "a hidden tab pauses the machine", browser)
    check(browser.evaluate("lunagrove.audio.state") == "suspended", "a hidden tab pauses the music", browser)
    browser.call("Target.activateTarget", targetId=page)
    browser.call("Target.closeTarget", targetId=other)
    browser.wait_for("document.visibilityState === 'visible' && lunagrove.audio.state === 'running'", 10)
    shown_at = time.time()
    browser.wait_for(f"lunagrove.latest.time > {hidden_at} + 200", 30)
    ran = browser.evaluate("lunagrove.latest.time") - hidden_at
    elapsed = (time.time() - shown_at) * 1000
    check(0 < ran < elapsed + 500, f"the machine goes on from where it stood ({ran:.0f} ms in {elapsed:.0f} ms)", browser)


def digests(browser, url, args, run, start=0.0):
    query, _, seconds = RUNS[run]
    browser.open(url + f"?deterministic=1&{query}&digest={seconds}&stop={start + seconds + 1}")
    with tempfile.TemporaryDirectory() as capture:
        native_capture(args, run, capture)
        native = json.loads(subprocess.run([args.check, "digest", capture, str(seconds), str(start)], check=True,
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
    browser.wait_for("document.readyState === 'complete' && window.lunagrove !== undefined", 30)
    check(browser.evaluate("document.title") == name, f"the page's title is the board's name, {name}", browser)
    digests(browser, url, args, "show")


def spoil_version(image):
    image[4] = 99


def spoil_tune(image):
    """The module's first byte: the RAD reader's own refusal, thrown from deep inside."""
    offset = int.from_bytes(image[16 + 13 * 8:16 + 13 * 8 + 4], "little")
    image[offset] = ord("X")


def packed_refusal(browser, args, spoil):
    """The page's line for the packed page with its image spoilt. Its folder and its server
    stay until the browser has gone: a request the page makes late (its icon, on a loaded
    machine) is still answered, not reset by a server already stopped."""
    page = tempfile.mkdtemp(prefix="lunagrove-spoilt-")
    args.afterwards.append(lambda: shutil.rmtree(page, ignore_errors=True))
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
    args.afterwards.append(server.shutdown)
    browser.open(damaged)
    browser.wait_for("lunagrove.state === 'ended'", 60)
    check(browser.evaluate("lunagrove.exitCode") == 2, "the damaged image is refused", browser)
    check(browser.evaluate("lunagrove.shown.number") == -1, "nothing of the show is drawn", browser)
    return browser.evaluate("document.getElementById('message').textContent")


def case_packed_file(browser, url, args):
    """The packed page opened from disk: content.js is a classic script, so the board's
    image loads there too, and the frames are the folder's."""
    digests(browser, "file://" + os.path.abspath(os.path.join(args.page, "index.html")), args, "show")


# One hash a text row of the start screen as the page's canvas shows it.
ROW_HASHES = """(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const band = canvas.width * 4 * canvas.height / 25, rows = [];
    for (let row = 0; row < 25; ++row) {
        let h = 2166136261;
        for (let i = row * band; i < (row + 1) * band; ++i) h = Math.imul(h ^ data[i], 16777619) >>> 0;
        rows.push(h);
    }
    return JSON.stringify(rows);
})()"""


def start_screen_rows(browser, url):
    browser.open(url + "?deterministic=1&ticks=1234&stop=0.5")
    browser.wait_for("lunagrove.state === 'ended'", 120)
    check(browser.evaluate("lunagrove.shown.mode") == 3, "the start screen is in text mode", browser)
    browser.wait_for("lunagrove.shown.number === lunagrove.latest.number", 30)
    return json.loads(browser.evaluate(ROW_HASHES))


def case_packed_prompt(browser, url, args):
    """The prompt line shows the EXE the page was packed as: row 0 differs from the same
    board's page packed as LUNAGRV, every other row is the same."""
    named = start_screen_rows(browser, url)
    server, other = serve(args.other)
    args.afterwards.append(server.shutdown)
    stock = start_screen_rows(browser, other)
    check(named[0] != stock[0], "the prompt line shows the board's EXE name, not LUNAGRV")
    check(named[1:] == stock[1:], "only the prompt line differs")


def case_packed_refused(browser, url, args):
    """content.js with a damaged image: the validator's line, no show."""
    for spoil, line in ((spoil_version, "content.js: header: version 99; this program reads version"),
                        (spoil_tune, "content.js: block tune: module: ")):
        message = packed_refusal(browser, args, spoil)
        check(message.startswith("The show did not start: " + line),
              f"the page says the validator's line, not \"{message}\"", browser)
def refused(browser, message):
    return (browser.evaluate("lunagrove.state") == "ended" and browser.evaluate("lunagrove.exitCode") == 2 and
            browser.evaluate("document.getElementById('message').textContent") == "The show did not start: " + message)


# The README's parameters: values that run, and values refused with their message.
PARAMS_GOOD = [
    "tail=/NS", "tail=", "adlib=no", "adlib=yes", "ticks=0", "keys=1,3", "deterministic=1",
    "deterministic=1&keys=1&stop=3", "deterministic=1&keys=1&digest=2&stop=3", "bench=0", "at=2",
    "deterministic=0", "tail=%2FNS%20%2FNA",
]
PARAMS_BAD = [
    ("keys=abc", 'keys: "abc" is not a time in seconds from 0 to 86400'),
    ("keys=1,,,3", 'keys: "" is not a time in seconds from 0 to 86400'),
    ("deterministic=1&stop=abc", 'stop: "abc" is not a time in seconds above 0 and up to 86400'),
    ("deterministic=1&digest=-3", 'digest: "-3" is not a time in seconds above 0 and up to 86400'),
    ("adlib=maybe", 'adlib: "maybe" is not yes or no'),
    ("stop=5", "stop needs deterministic=1 (a live show ends with a key)"),
    ("digest=5", "digest needs deterministic=1 (only that clock repeats byte for byte)"),
    ("deterministic=on", 'deterministic: "on" is not 0 or 1'),
    ("bench=yes", 'bench: "yes" is not 0 or 1'),
    ("at=-5", 'at: "-5" is not a time in seconds from 0 to 86400'),
    ("tail=" + "x" * 126, 'tail: "' + "x" * 126 + '" is not a DOS command tail (at most 125 printable ASCII characters)'),
    ("ticks=5&ticks=6", "ticks is given more than once"),
    ("speed=2", 'unknown parameter "speed" (the README lists them)'),
]


def case_params(browser, url, args):
    for query in PARAMS_GOOD:
        browser.open(url + "?" + query)
        deterministic = "deterministic=1" in query
        browser.wait_for("lunagrove.state === 'ended' || (lunagrove.state === 'running' && lunagrove.shown.number > 3)"
                         if not deterministic else "lunagrove.state === 'ended' || lunagrove.shown.number > 30", 60)
        check(browser.evaluate("lunagrove.exitCode") != 2, f"{query} runs", browser)
        check(browser.evaluate("document.getElementById('message').hidden"), f"{query}: no message", browser)
    # bench=1 (here stopped at 6 s) shows its figures beside the picture.
    browser.open(url + "?bench=1&stop=6")
    browser.wait_for("lunagrove.state === 'ended'", 120)
    line = browser.evaluate("document.getElementById('status').textContent")
    check(line.startswith("emulation ") and " ms a 14.3 ms frame (" in line, f"bench's figures: \"{line}\"", browser)
    for query, message in PARAMS_BAD:
        browser.open(url + "?" + query)
        browser.wait_for("lunagrove.state === 'ended'", 60)
        check(refused(browser, message), f"{query} is refused with its message, not "
              + str(browser.evaluate("document.getElementById('message').textContent")), browser)
        check(browser.evaluate("lunagrove.shown.number") == -1, f"{query}: nothing runs", browser)


def start_screen(browser, what):
    browser.wait_for("lunagrove.state === 'running' && lunagrove.shown.number > 5", 60)
    check(browser.evaluate("lunagrove.shown.mode") == 3, what + ": the start screen", browser)
    check(browser.evaluate("document.getElementById('loading').hidden"), what + ": the loading line is gone", browser)


def case_file(browser, url, args):
    browser.open("file://" + os.path.abspath(os.path.join(args.page, "index.html")))
    start_screen(browser, "from disk")
    browser.key()
    browser.wait_for("lunagrove.shown.mode === 0x13", 30)
    browser.wait_for("lunagrove.audio.state === 'running' && lunagrove.audio.consumed > 49716", 30)
    check(browser.evaluate("document.getElementById('status').textContent") == "", "nothing to explain", browser)


def case_firefox_file(browser, url, args):
    browser.open("file://" + os.path.abspath(os.path.join(args.page, "index.html")))
    start_screen(browser, "from disk in Firefox")
    browser.key()
    browser.wait_for("lunagrove.shown.mode === 0x13", 30)
    check(browser.evaluate("lunagrove.errors.length") == 0, "no error on the page", browser)


def case_insecure(browser, url, args):
    # The resolver maps the name to the loopback address; the browser still counts the
    # page as coming from elsewhere over plain http.
    browser.open(url.replace("127.0.0.1", "lunagrove.test"))
    start_screen(browser, "plain http")
    check(not browser.evaluate("window.isSecureContext"), "not a secure context")
    browser.key()
    browser.wait_for("lunagrove.shown.mode === 0x13", 30)
    line = browser.evaluate("document.getElementById('status').textContent")
    check(line == "No sound here: browsers play it only over https or from this computer.",
          f"the page says why it is silent, not \"{line}\"", browser)


def case_keys(browser, url, args):
    browser.open(url)
    start_screen(browser, "live")
    browser.key("F6", "F6", 117)
    check(browser.evaluate("lunagrove.settings.muted"), "F6 mutes", browser)
    check(browser.evaluate("document.getElementById('status').textContent") == "Sound off (F6 for on)", "F6's note")
    check(browser.evaluate("document.getElementById('mute').textContent") == "Unmute", "the button follows")
    browser.key("F7", "F7", 118)
    browser.key("F7", "F7", 118)
    check(browser.evaluate("JSON.stringify(lunagrove.settings)") == '{"volume":80,"muted":false}',
          "F7 twice: 80 %, sound on", browser)
    browser.key("F8", "F8", 119)
    check(browser.evaluate("document.getElementById('status').textContent") == "Volume 90 %", "F8's note")
    browser.key("F6", "F6", 117)
    time.sleep(0.5)
    check(browser.evaluate("lunagrove.shown.mode") == 3, "F6 to F8 never reach the emulated keyboard", browser)
    # Kept for the next visit.
    browser.open(url)
    start_screen(browser, "again")
    check(browser.evaluate("JSON.stringify(lunagrove.settings)") == '{"volume":90,"muted":true}',
          "the setting is kept", browser)
    browser.key("F11", "F11", 122)
    label = "document.getElementById('fullscreen').textContent"
    browser.wait_for(f"document.fullscreenElement !== null && {label} === 'Exit fullscreen'", 10)
    browser.key("F11", "F11", 122)
    browser.wait_for(f"document.fullscreenElement === null && {label} === 'Fullscreen'", 10)
    # To the end page, where the keyboard works the buttons.
    browser.key()
    browser.wait_for("lunagrove.shown.mode === 0x13", 30)
    # The host hears of the key when the program takes it, as Space, and of no other.
    taken = json.loads(browser.evaluate("JSON.stringify(lunagrove.keysTaken)"))
    check([t["key"] for t in taken] == [0x3920], f"the start key is reported taken once: {taken}", browser)
    browser.key("KeyX", "x", 88)
    browser.wait_for("lunagrove.state === 'ended'", 60)
    focused = "document.activeElement && document.activeElement.id"
    check(browser.evaluate(focused) == "again", "\"Watch again\" has the focus", browser)
    browser.key("Tab", "Tab", 9)
    check(browser.evaluate(focused) == "mute", "Tab goes on to the next button", browser)
    browser.key("Tab", "Tab", 9, modifiers=8)
    check(browser.evaluate(focused) == "again", "Shift+Tab comes back", browser)
    outline = browser.evaluate("getComputedStyle(document.activeElement).outlineStyle")
    check(outline != "none", f"the focus is visible ({outline})", browser)
    browser.key("Enter", "Enter", 13, text="\r")
    browser.wait_for("lunagrove.state === 'running' && lunagrove.shown.number > 5", 30)
    check(browser.evaluate("lunagrove.shown.mode") == 3, "Enter on \"Watch again\" starts afresh", browser)
    browser.key()
    browser.wait_for("lunagrove.shown.mode === 0x13", 30)
    browser.key()
    browser.wait_for("lunagrove.state === 'ended'", 60)
    browser.key()  # Space, on the focused button
    browser.wait_for("lunagrove.state === 'running' && lunagrove.shown.number > 5", 30)


VIEWPORTS_LAYOUT = [(320, 240), (240, 320), (640, 480), (1024, 768), (1366, 768), (768, 1366), (844, 390),
                    (390, 844), (1920, 1080), (3840, 2160), (2160, 3840)]


def case_layout(browser, url, args):
    # A short run to its end page, where "Watch again" shows too.
    browser.open(url + "?deterministic=1&keys=0.5,1.5&tail=/NS&adlib=no&ticks=5")
    browser.wait_for("lunagrove.state === 'ended' && lunagrove.shown.mode === 3", 60)
    geometry = """JSON.stringify((() => {
        const r = (e) => { const b = e.getBoundingClientRect(); return [b.left, b.top, b.right, b.bottom]; };
        return { screen: r(document.getElementById('screen')),
                 buttons: [...document.querySelectorAll('#controls button:not([hidden])')].map(r),
                 width: innerWidth, height: innerHeight };
    })())"""
    for width, height in VIEWPORTS_LAYOUT:
        browser.viewport(width, height)
        browser.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
        g = json.loads(browser.evaluate(geometry))
        what = f"{width}x{height}"
        check((g["width"], g["height"]) == (width, height), what + ": the viewport is set")
        sl, st, sr, sb = g["screen"]
        check(sr - sl >= width * 0.6 or sb - st >= height * 0.6, f"{what}: the picture fills the page ({g})")
        check(len(g["buttons"]) == 3, f"{what}: three buttons")
        for left, top, right, bottom in g["buttons"]:
            check(0 <= left and right <= width and 0 <= top and bottom <= height, f"{what}: a button off the page ({g})")
            apart = right <= sl or left >= sr or bottom <= st or top >= sb
            check(apart, f"{what}: a button covers the picture ({g})")
    browser.viewport(390, 844, touch=True)
    browser.open(url)
    start_screen(browser, "touch")
    check(browser.evaluate("document.getElementById('status').textContent") == "Press any key or tap",
          "the touch screen's prompt", browser)
    browser.tap(195, 200)
    browser.wait_for("lunagrove.shown.mode === 0x13", 30)
    check(browser.evaluate("document.getElementById('status').textContent") == "", "the prompt goes with the tap")


def case_at(browser, url, args):
    digests(browser, url, args, "at", 10.5)
    browser.open(url + "?at=20")
    browser.wait_for("lunagrove.live && lunagrove.shown.number > 0", 60)
    shown = json.loads(browser.evaluate("JSON.stringify(lunagrove.shown)"))
    check(shown["mode"] == 0x13 and 20500 <= shown["time"] < 22000, f"live from 20 s into the show: {shown}", browser)
    # And on from there at the page's pace: half a second of the show, however long a
    # loaded machine takes, and never ahead of the time that passed (a run still racing).
    since = time.time()
    browser.wait_for(f"lunagrove.shown.time - {shown['time']} > 500", 30, poll=0.02)
    elapsed = (time.time() - since) * 1000
    ran = browser.evaluate("lunagrove.shown.time") - shown["time"]
    check(ran < elapsed + 250, f"the show runs at the page's pace ({ran:.0f} ms in {elapsed:.0f} ms)", browser)


def case_loading(browser, url, args):
    """On a slow link the page draws its own loading line, with the share loaded."""
    browser.call("Network.enable")
    browser.call("Network.emulateNetworkConditions", offline=False, latency=50, downloadThroughput=100000,
                 uploadThroughput=100000)
    browser.open(url)
    browser.wait_for("document.getElementById('loading-bar').value > 0.2", 30, poll=0.05)
    check(not browser.evaluate("document.getElementById('loading').hidden"), "the loading line shows", browser)
    check(browser.evaluate("document.getElementById('loading-bar').value") < 1, "with the share loaded so far")
    browser.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                 uploadThroughput=-1)
    start_screen(browser, "loaded")


def case_offline(browser, url, args):
    browser.open(url)
    start_screen(browser, "online")
    browser.wait_for("navigator.serviceWorker.controller !== null", 30)
    browser.wait_for("caches.keys().then((names) => names.length > 0 && caches.open(names[0])"
                     ".then((cache) => cache.keys()).then((kept) => kept.length >= 10))", 30)
    args.server.shutdown()
    args.server.server_close()
    browser.open(url + "?ticks=77")
    start_screen(browser, "offline")
    check(browser.evaluate("lunagrove.params.ticks") == 77, "the address's parameters still count offline")


def case_crisp(browser, url, args):
    """The start screen, at two common sizes: how many lit pixels the scaling blurred."""
    with tempfile.TemporaryDirectory() as tmp:
        native_capture(args, "start", tmp)
        frame = sorted(f for f in os.listdir(tmp) if f.startswith("frame-"))[-1]
        for width, height in ((1366, 768), (1920, 1080)):
            browser.viewport(width, height)
            browser.open(url + "?deterministic=1&" + RUNS["start"][0] + "&stop=1")
            browser.wait_for("lunagrove.state === 'ended'", 60)
            browser.evaluate("document.getElementById('controls').style.display = 'none'")
            browser.evaluate("new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)))")
            shot = os.path.join(tmp, f"shot-{width}.png")
            browser.screenshot(shot)
            result = subprocess.run([args.check, "blur", shot, os.path.join(tmp, frame)], capture_output=True,
                                    text=True, check=True)
            print(f"{width}x{height}: {result.stdout.strip()}")


def case_pacing(browser, url, args):
    browser.open(url)
    start_screen(browser, "live")
    browser.key()
    browser.wait_for("lunagrove.shown.mode === 0x13", 30)
    time.sleep(21)
    draws = json.loads(browser.evaluate("JSON.stringify(lunagrove.draws)"))
    stamps = [d["stamp"] for d in draws]
    draws = [d for d in draws if d["stamp"] >= stamps[-1] - 20000]
    numbers = [d["number"] for d in draws]
    steps = [b - a for a, b in zip(numbers, numbers[1:])]
    hz = (len(draws) - 1) * 1000 / (draws[-1]["stamp"] - draws[0]["stamp"])
    doubles = [i for i, s in enumerate(steps) if s == 2]
    gaps = [b - a for a, b in zip(doubles, doubles[1:])]
    ideal = 1 / (70.086 / hz - 1) if hz < 70 else float("inf")
    print(f"{len(draws)} redraws in 20 s ({hz:.2f} Hz): repeats {steps.count(0)}, steps "
          f"{sorted(set(steps))}, double steps {len(doubles)}, gaps {sorted(set(gaps))} (ideal {ideal:.2f}), "
          f"gaps off by more than 1: {sum(1 for g in gaps if abs(g - ideal) > 1)}")


def case_bench(browser, url, args):
    started = time.time()
    browser.open(url)
    browser.wait_for("lunagrove.shown.number >= 0", 30, poll=0.01)
    print(f"start screen drawn {(time.time() - started) * 1000:.0f} ms after the navigation was asked for "
          f"({browser.evaluate('performance.now()'):.0f} ms on the page's clock)")
    browser.open(url + "?bench=1")
    bench = json.loads(browser.wait_for("lunagrove.bench && JSON.stringify(lunagrove.bench)", 300))
    line = browser.evaluate("document.getElementById('status').textContent")
    check(line.startswith("emulation "), f"the figures are on the page: \"{line}\"", browser)
    print(f"emulation: {bench['msPerFrame']:.2f} ms per {bench['frameMs']:.1f} ms frame "
          f"({bench['frames']} frames of the show)")


CASES = {
    "play": case_play, "screenshot": case_screenshot, "bench": case_bench, "ticks": case_ticks,
    "digests-show": lambda browser, url, args: digests(browser, url, args, "show"),
    "digests-turbo": lambda browser, url, args: digests(browser, url, args, "turbo"),
    "packed": case_packed, "packed-file": case_packed_file, "packed-refused": case_packed_refused,
    "packed-prompt": case_packed_prompt,
    "params": case_params, "file": case_file, "insecure": case_insecure, "firefox-file": case_firefox_file, "keys": case_keys, "layout": case_layout,
    "at": case_at, "loading": case_loading, "offline": case_offline, "crisp": case_crisp, "pacing": case_pacing,
}
VIEWPORTS = {"screenshot": (1600, 1200)}
FLAGS = {"insecure": ["--host-resolver-rules=MAP lunagrove.test 127.0.0.1"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=CASES)
    parser.add_argument("--page", required=True)
    parser.add_argument("--native")
    parser.add_argument("--check")
    parser.add_argument("--content")
    parser.add_argument("--other")
    args = parser.parse_args()
    server, url = serve(args.page)
    args.server = server
    args.afterwards = []  # what a case leaves to be undone once the browser has gone, last first
    if args.case.startswith("firefox"):
        from bidi import Firefox
        browser = Firefox()
    else:
        browser = Browser(*VIEWPORTS.get(args.case, (1024, 768)), flags=FLAGS.get(args.case, ()))
    try:
        CASES[args.case](browser, url, args)
        errors = browser.console_errors
        check(not errors, "console errors: " + "; ".join(errors))
    finally:
        browser.close()
        server.shutdown()
        for undo in reversed(args.afterwards):
            undo()
    print(args.case + ": ok")


if __name__ == "__main__":
    main()
