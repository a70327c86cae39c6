"""Debian's Firefox, headless, driven through WebDriver BiDi over a websocket (the same
small websocket client as for chromium): just enough to open a page, read values from
it, press a key, and collect the console's errors."""
import json
import re
import shutil
import subprocess
import tempfile
import time

from cdp import WebSocket


class Firefox:
    def __init__(self, width=1024, height=768):
        exe = shutil.which("firefox-esr") or shutil.which("firefox")
        self.profile = tempfile.mkdtemp(prefix="lunagrove-firefox-")
        self.process = subprocess.Popen([exe, "--headless", "--remote-debugging-port=0", "--profile", self.profile,
                                         "--no-remote", f"--width={width}", f"--height={height}"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.ws = WebSocket(f"ws://127.0.0.1:{self._port()}/session")
        self.next_id = 0
        self.console_errors = []
        self.call("session.new", capabilities={})
        self.call("session.subscribe", events=["log.entryAdded"])
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]

    def _port(self):
        deadline = time.time() + 60
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            m = re.search(r"WebDriver BiDi listening on ws://127\.0\.0\.1:(\d+)", line)
            if m:
                return int(m.group(1))
        raise RuntimeError("firefox did not open its WebDriver BiDi port")

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get("id") == ident:
                if message.get("type") == "error":
                    raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message.get("result", {})
            if message.get("method") == "log.entryAdded" and message["params"].get("level") == "error":
                self.console_errors.append(message["params"].get("text"))

    def open(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def evaluate(self, expression):
        result = self.call("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=True)
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression}: {result.get('exceptionDetails')}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=60, poll=0.1):
        deadline = time.time() + timeout
        guarded = f"(() => {{ try {{ return {expression}; }} catch (e) {{ return null; }} }})()"
        while time.time() < deadline:
            value = self.evaluate(guarded)
            if value:
                return value
            time.sleep(poll)
        raise TimeoutError(f"waited {timeout} s for {expression}")

    def key(self, value=" "):
        self.call("input.performActions", context=self.context, actions=[
            {"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": value},
                                                          {"type": "keyUp", "value": value}]}])

    def close(self):
        try:
            self.process.terminate()
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)
