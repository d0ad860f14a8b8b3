"""Tests the panel in a browser, with a real bridge."""

import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common import utils
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from patience import PATIENCE, wait_until
from stage import PROGRAMS, Stage

from app import App  # in scripts/lib, which `stage` adds to sys.path

# The sandbox does not work as root. These and chromedriver's own options stop the browser's own network traffic. The
# debugging port would need an entry for localhost in /etc/hosts, so the driver uses a pipe.
BROWSER_OPTIONS = ("--headless", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage", "--disable-quic",
                   "--disable-component-update", "--window-size=1280,800", "--remote-debugging-pipe")
START = "#composer [type=submit]"
SCALE = "return new DOMMatrix(getComputedStyle(document.querySelector('.bar-fill')).transform).a"
# Returns the focused element's id and border width, whether its border has the primary colour, and whether the element
# is fully visible.
RING = """const list = document.activeElement, style = getComputedStyle(list), box = list.getBoundingClientRect(),
  around = list.parentElement.getBoundingClientRect(), primary = getComputedStyle(document.querySelector('.primary'));
return [list.id, style.borderTopWidth, style.borderTopColor === primary.backgroundColor,
  box.left >= around.left && box.right <= around.right && box.bottom <= innerHeight]"""


class Driver(Service):
    """Starts chromedriver. Works without an entry for localhost in /etc/hosts."""

    service_url = property(lambda self: f"http://127.0.0.1:{self.port}")

    def is_connectable(self):
        return utils.is_connectable(self.port, "127.0.0.1")


class PanelTest(unittest.TestCase):
    """All tests use the same browser, app and game, since each takes seconds to start."""

    @classmethod
    def setUpClass(cls):
        options = webdriver.ChromeOptions()
        for option in BROWSER_OPTIONS:
            options.add_argument(option)
        # Given the driver's path, Selenium does not download one.
        cls.browser = cls.enterClassContext(webdriver.Chrome(service=Driver("/usr/bin/chromedriver"), options=options))
        cls.run_script = cls.browser.execute_script
        cls.app = cls.enterClassContext(App(PROGRAMS, "panel", "--panel-port", "0"))
        cls.address = cls.app.take(PATIENCE, event="panel")["address"]
        stage = cls.enterClassContext(Stage())
        cls.host = stage.start_host("--still")

    def setUp(self):
        self.browser.get(self.address)
        self.wait_for_text("#state", "Ready")

    def find(self, selector):
        return self.browser.find_element(By.CSS_SELECTOR, selector)

    def text(self, selector):
        """Returns the visible text of all elements that match, one line each."""
        return self.run_script(
            "return [...document.querySelectorAll(arguments[0])].map(found => found.innerText).join('\\n')", selector)

    def wait_until(self, what, condition):
        self.assertTrue(wait_until(condition), f"the page does not show {what}: {self.text('body')}")

    def wait_for_text(self, selector, text):
        self.wait_until(f"'{text}' at {selector}", lambda: text in self.text(selector))

    def type(self, selector, keys):
        """Replaces the text of a field."""
        field = self.find(selector)
        field.clear()
        field.send_keys(keys)

    def wait_for_bars(self, count):
        self.wait_until(f"{count} bars", lambda: len(self.browser.find_elements(By.CLASS_NAME, "bar")) == count)
        self.assertEqual(self.text("#running-count"), str(count or ""))
        self.assertEqual(self.host.get("scale")[0], "2" if count else "1")

    def choose(self, code, **fields):
        self.type("#search", code)
        self.find(f"[data-code={code.partition('_')[0]}]").click()
        for field, keys in fields.items():
            self.type(f"#{field}", keys)

    def start(self, code, **fields):
        self.choose(code, **fields)
        self.find(START).click()

    def assert_values(self, **values):
        self.assertEqual({name: self.find(f"#{name}").get_property("value") for name in values}, values)

    def test_a_timed_effect_is_started_watched_paused_and_stopped(self):
        self.start("giant", viewer='Ann "B" \\', duration="60")
        self.wait_for_bars(1)
        self.assertIn('Ann "B" \\', self.text(".bar-who"))
        full = self.run_script(SCALE)
        self.wait_until("a bar that drains", lambda: self.run_script(SCALE) < full)
        self.host.ask("load on")
        self.wait_for_text("#state", "Loading")
        self.wait_for_text(".bar.paused .bar-left", "paused")
        paused = self.run_script(SCALE)
        self.host.ask("load off")
        self.wait_until("a bar that moves", lambda: not self.text(".bar.paused") and self.run_script(SCALE) < paused)
        self.assertGreater(self.run_script(SCALE), paused / 2)
        self.browser.refresh()
        self.wait_for_text(".bar code", "giant")
        self.find(".bar button").click()
        self.wait_for_bars(0)
        # The bridge does not track an effect without an end. Only a stop request with its code ends it.
        for stop in (".bar button", "#stop-all"):
            self.start("giant", duration="0")
            self.wait_for_text("#duration + .wrong", "no end")
            self.wait_for_text(".bar-left", "no end")
            self.find(stop).click()
            self.wait_for_bars(0)

    def test_the_form_reports_errors_and_keeps_its_values(self):
        self.start("giant", duration="-1")
        self.assertIn("0", self.text("#duration + .wrong"))
        self.start("weapl_dagger_3", level="26")
        self.assertIn("25", self.text("#level + .wrong"))
        self.choose("weapl_dagger_3")
        self.assert_values(argument="dagger", level="3")
        self.start("healb", quantity="1e3")
        self.assertTrue(self.app.take(PATIENCE, event="sent", code="healb", quantity=1000))
        self.choose("skin", duration="7")
        self.run_script("""const field = document.getElementById('argument');
            field.value = 'teal'; field.dispatchEvent(new Event('input', {bubbles: true}))""")
        for address in (self.address + "#", self.address):
            self.choose("giant")
            self.browser.get(address)
            self.choose("skin")
            self.assert_values(argument="teal", duration="7")

    def test_the_keyboard_is_enough(self):
        self.browser.switch_to.active_element.send_keys("/")
        self.browser.switch_to.active_element.send_keys("misc_prawn", Keys.ARROW_DOWN)
        self.assertEqual(self.run_script(RING), ["list", "2px", True, True])
        self.browser.switch_to.active_element.send_keys(Keys.ENTER)
        sent = self.app.take(PATIENCE, event="sent", code="misc_prawn")
        self.assertTrue(self.app.take(PATIENCE, event="answer", id=sent["id"], status="Success"))

    def test_messages_can_be_filtered_opened_and_sent_again(self):
        self.app.do('send teapot viewer="A \\"B\\" \\\\" quantity=2 id=700')
        self.wait_for_text("#messages .Failure", "unknown effect")
        self.assertRegex(self.text("#median"), r"^[\d.]+ ms$")
        self.type("#filter", "teapot failure")
        self.wait_until("one message", lambda: len(self.text("#messages .head").split()) == 1)
        self.type("#filter", "sent teapot")
        self.find("#messages summary").click()
        self.wait_for_text("#messages pre", '"viewer":"A \\"B\\" \\\\"')
        self.find("#messages pre + button + button").click()
        self.assertTrue(self.app.take(PATIENCE, event="sent", id=701, code="teapot", viewer='A "B" \\', quantity=2))
        self.browser.set_permissions("clipboard-write", "granted")
        self.find("#messages pre + button").click()
        self.wait_for_text("#messages pre + button", "Copied")

    def test_the_status_shows_who_is_connected(self):
        self.find("[data-command=close]").click()
        self.find("[data-command=disconnect]").click()
        self.wait_for_text("#bridge", "not connected")
        self.find(START).click()
        self.wait_for_text("#problem", "the bridge is not connected")
        self.find("[data-command=listen]").click()
        # "not connected" also contains "connected".
        self.wait_until("a bridge again", lambda: self.text("#bridge") == "connected")
        with App(PROGRAMS, "panel", "--panel-port", "0", "--port", "33944") as other:
            self.browser.get(other.take(PATIENCE, event="panel")["address"])
            self.wait_for_text("#bridge", "not connected")
        self.wait_for_text("#bridge", "kestrune is gone")


if __name__ == "__main__":
    unittest.main()
