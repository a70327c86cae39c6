"""Debian's chromium, headless, driven through its DevTools protocol over a websocket."""
import base64
import json
import os
import shutil
import subprocess
import tempfile
import urllib.request

from remote import Remote, WebSocket

CHROMIUM_FLAGS = [
    "--headless=new", "--autoplay-policy=no-user-gesture-required", "--disable-gpu",
    "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--no-default-browser-check",
    "--remote-debugging-address=127.0.0.1", "--remote-debugging-port=0",
]


class Browser(Remote):
    """One chromium with a fresh profile and one page, and the console's complaints."""

    def __init__(self, width=1024, height=768, flags=()):
        exe = shutil.which("chromium") or "/usr/bin/chromium"
        self.profile = tempfile.mkdtemp(prefix="lunagrove-chromium-")
        flags = list(CHROMIUM_FLAGS) + list(flags) + [f"--user-data-dir={self.profile}",
                                                      f"--window-size={width},{height}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # chromium refuses to run as root with its sandbox
        self.process = subprocess.Popen([exe] + flags + ["about:blank"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True)
        port = self._listening_port(r"DevTools listening on ws://127\.0\.0\.1:(\d+)/",
                                    "chromium did not open its DevTools port")
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=30))
        page = next(t for t in targets if t["type"] == "page")
        self.ws = WebSocket(page["webSocketDebuggerUrl"])
        self.next_id = 0
        self.events = []
        self.console_errors = []
        for domain in ("Runtime", "Log", "Page"):
            self.call(domain + ".enable")
        self.viewport(width, height)

    def viewport(self, width, height, touch=False):
        self.call("Emulation.setDeviceMetricsOverride",
                  width=width, height=height, deviceScaleFactor=1, mobile=False)
        self.call("Emulation.setTouchEmulationEnabled", enabled=touch, maxTouchPoints=5 if touch else 1)

    def _failure(self, message):
        return message["error"] if "error" in message else None

    def _note(self, event):
        method, params = event.get("method"), event.get("params", {})
        if method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.console_errors.append(details.get("exception", {}).get("description", details.get("text")))
        elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
            self.console_errors.append(" ".join(str(a.get("value", a.get("description"))) for a in params["args"]))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.console_errors.append(params["entry"]["text"] + " " + params["entry"].get("url", ""))
        self.events.append(event)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.call("Page.navigate", url=url)

    def key(self, code="Space", key=" ", key_code=32, text=None, modifiers=0):
        """One press and release; `text` is what the key types (by default `key` when it is one character)."""
        text = (key if len(key) == 1 else "") if text is None else text
        self.call("Input.dispatchKeyEvent", type="keyDown" if text else "rawKeyDown", code=code, key=key,
                  windowsVirtualKeyCode=key_code, text=text, modifiers=modifiers)
        self.call("Input.dispatchKeyEvent", type="keyUp", code=code, key=key, windowsVirtualKeyCode=key_code,
                  modifiers=modifiers)

    def tap(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
