"""Debian's Firefox, headless, driven through WebDriver BiDi over a websocket (the same
small client as for chromium): just enough to open a page, read values from it, press a
key, and collect the console's errors."""
import shutil
import subprocess
import tempfile

from remote import Remote, WebSocket


class Firefox(Remote):
    def __init__(self, width=1024, height=768):
        exe = shutil.which("firefox-esr") or shutil.which("firefox")
        self.profile = tempfile.mkdtemp(prefix="lunagrove-firefox-")
        self.process = subprocess.Popen([exe, "--headless", "--remote-debugging-port=0", "--profile", self.profile,
                                         "--no-remote", f"--width={width}", f"--height={height}"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        port = self._listening_port(r"WebDriver BiDi listening on ws://127\.0\.0\.1:(\d+)",
                                    "firefox did not open its WebDriver BiDi port")
        self.ws = WebSocket(f"ws://127.0.0.1:{port}/session")
        self.next_id = 0
        self.console_errors = []
        self.call("session.new", capabilities={})
        self.call("session.subscribe", events=["log.entryAdded"])
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]

    def _failure(self, message):
        return f"{message.get('error')}: {message.get('message')}" if message.get("type") == "error" else None

    def _note(self, event):
        if event.get("method") == "log.entryAdded" and event["params"].get("level") == "error":
            self.console_errors.append(event["params"].get("text"))

    def open(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def evaluate(self, expression):
        result = self.call("script.evaluate", expression=expression, target={"context": self.context},
                           awaitPromise=True)
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression}: {result.get('exceptionDetails')}")
        return result["result"].get("value")

    def key(self, value=" "):
        self.call("input.performActions", context=self.context, actions=[
            {"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": value},
                                                          {"type": "keyUp", "value": value}]}])
