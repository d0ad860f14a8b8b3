"""A headless Chromium, driven through chromedriver's HTTP interface."""

import contextlib
import json
import re
import subprocess
import tempfile
import urllib.error
import urllib.request

import patience

# The sandbox does not work as root. Several of the other options stop the browser's own network traffic.
OPTIONS = ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-dev-shm-usage",
           "--disable-background-networking", "--disable-component-update", "--disable-sync", "--window-size=1280,800",
           "--remote-debugging-pipe")  # a socket would need an entry for localhost in /etc/hosts


class Browser(contextlib.ExitStack):
    def __init__(self):
        super().__init__()
        folder = self.enter_context(tempfile.TemporaryDirectory(prefix="bridge-browser-", ignore_cleanup_errors=True))
        driver = self.enter_context(subprocess.Popen(("chromedriver", "--port=0"), text=True, stdin=subprocess.DEVNULL,
                                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL))
        self.callback(driver.terminate)
        port = next(found[1] for line in driver.stdout if (found := re.search(r"successfully on port (\d+)", line)))
        self.address = f"http://127.0.0.1:{port}/session"
        options = {"args": [*OPTIONS, f"--user-data-dir={folder}"]}
        session = self.call("", capabilities={"alwaysMatch": {"goog:chromeOptions": options}})
        self.address += "/" + session["sessionId"]
        self.callback(self.call, "", method="DELETE")

    def call(self, path, method="POST", **fields):
        request = urllib.request.Request(self.address + path, json.dumps(fields).encode(),
                                         {"Content-Type": "application/json"}, method=method)
        try:
            with urllib.request.urlopen(request, timeout=60) as reply:
                return json.load(reply)["value"]
        except urllib.error.HTTPError as error:
            raise AssertionError(json.load(error)["value"]["message"]) from None

    def open(self, address):
        self.call("/url", url=address)

    def run(self, script, *arguments):
        """Runs `script`, the body of a JavaScript function, in the page. Returns its result."""
        return self.call("/execute/sync", script=script, args=arguments)

    def _element(self, selector):
        (found,) = self.call("/element", using="css selector", value=selector).values()
        return f"/element/{found}"

    def click(self, selector):
        self.call(f"{self._element(selector)}/click")

    def type(self, selector, keys):
        """Replaces the text of a field."""
        element = self._element(selector)
        self.call(f"{element}/clear")
        self.call(f"{element}/value", text=keys)

    def press(self, keys):
        """Presses keys in the element that has the focus."""
        actions = [{"type": kind, "value": key} for key in keys for kind in ("keyDown", "keyUp")]
        self.call("/actions", actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def text(self, selector):
        """Returns the visible text of all elements that match, one line each."""
        return self.run("return [...document.querySelectorAll(arguments[0])].map(found => found.innerText).join('\\n')",
                        selector)

    def wait_until(self, what, condition):
        if not patience.wait_until(condition):
            raise AssertionError(f"the page does not show {what}: {self.text('body')}")

    def wait_for_text(self, selector, text):
        self.wait_until(f"'{text}' at {selector}", lambda: text in self.text(selector))
