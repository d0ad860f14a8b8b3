"""A headless Chromium, driven through its driver's HTTP interface."""

import json
import re
import subprocess
import tempfile
import urllib.error
import urllib.request

import patience

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"  # the key under which the interface names an element

# As root there is no sandbox to be had; the rest keeps the browser from talking to anyone but the page's server.
OPTIONS = ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-dev-shm-usage",
           "--disable-background-networking", "--disable-component-update", "--disable-sync",
           "--remote-debugging-pipe")  # a socket would need an entry for localhost in /etc/hosts


class Browser:
    def __init__(self, *options):
        self.folder = tempfile.TemporaryDirectory(prefix="bridge-browser-", ignore_cleanup_errors=True)
        self.driver = subprocess.Popen(("chromedriver", "--port=0"), text=True, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            port = next(filter(None, (re.search(r"started successfully on port (\d+)", line)
                                      for line in self.driver.stdout)))[1]
            self.address = f"http://127.0.0.1:{port}/session"
            arguments = [*OPTIONS, f"--user-data-dir={self.folder.name}", *options]
            session = self._call("POST", "", {"capabilities": {"alwaysMatch": {
                "browserName": "chrome", "goog:chromeOptions": {"args": arguments}}}})
            self.address += "/" + session["sessionId"]
        except BaseException:
            self._end_driver()
            raise

    def _call(self, method, path, fields=None):
        data = None if fields is None else json.dumps(fields).encode()
        request = urllib.request.Request(self.address + path, data, {"Content-Type": "application/json"}, method=method)
        try:
            with urllib.request.urlopen(request, timeout=60) as reply:
                return json.load(reply)["value"]
        except urllib.error.HTTPError as error:
            raise AssertionError(json.load(error)["value"]["message"]) from None

    def open(self, address):
        self._call("POST", "/url", {"url": address})

    def run(self, script, *arguments):
        """Runs the body of a function in the page; returns what it returns."""
        return self._call("POST", "/execute/sync", {"script": script, "args": arguments})

    def allow(self, permission):
        """Gives the page a permission that a person would be asked for."""
        self._call("POST", "/goog/cdp/execute",
                   {"cmd": "Browser.grantPermissions", "params": {"permissions": [permission]}})

    def _element(self, selector):
        found = self._call("POST", "/element", {"using": "css selector", "value": selector})
        return f"/element/{found[ELEMENT]}"

    def click(self, selector):
        self._call("POST", f"{self._element(selector)}/click", {})

    def type(self, selector, keys):
        """Types into a field in place of its text."""
        element = self._element(selector)
        self._call("POST", f"{element}/clear", {})
        self._call("POST", f"{element}/value", {"text": keys})

    def press(self, keys):
        """Presses keys wherever the page's focus is."""
        actions = [{"type": kind, "value": key} for key in keys for kind in ("keyDown", "keyUp")]
        self._call("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})

    def text(self, selector):
        """The shown text of every element found, a line each."""
        return self.run("return [...document.querySelectorAll(arguments[0])].map(found => found.innerText).join('\\n')",
                        selector)

    def wait_until(self, what, condition):
        if not patience.wait_until(condition):
            raise AssertionError(f"the page does not show {what}: {self.text('body')}")

    def wait_for_text(self, selector, text):
        self.wait_until(f"'{text}' at {selector}", lambda: text in self.text(selector))

    def close(self):
        try:
            self._call("DELETE", "")
        finally:
            self._end_driver()

    def _end_driver(self):
        self.driver.terminate()
        self.driver.wait()
        self.driver.stdout.close()
        self.folder.cleanup()
