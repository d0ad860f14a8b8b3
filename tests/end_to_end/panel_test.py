"""Tests the panel in a browser, with a real bridge."""

import unittest

from browser import Browser
from patience import PATIENCE
from stage import PROGRAMS, StageTest

from app import App  # in scripts/lib, which `stage` adds to sys.path

ENTER, ARROW_DOWN = "\ue007", "\ue015"
START = "#composer [type=submit]"
SCALE = """const fill = document.querySelector('.bar-fill');
return fill ? new DOMMatrix(getComputedStyle(fill).transform).a : 0"""
# Returns the focused element's id and border width, whether its border has the primary colour, and whether the element
# is fully visible.
RING = """const list = document.activeElement, style = getComputedStyle(list), box = list.getBoundingClientRect(),
  around = list.parentElement.getBoundingClientRect(), primary = getComputedStyle(document.querySelector('.primary'));
return [list.id, style.borderTopWidth, style.borderTopColor === primary.backgroundColor,
  box.left >= around.left && box.right <= around.right && box.bottom <= innerHeight]"""


class PanelTest(StageTest):
    @classmethod
    def setUpClass(cls):
        cls.browser = cls.enterClassContext(Browser())

    def setUp(self):
        super().setUp()
        self.app = self.enterContext(App(PROGRAMS, "panel", "--panel-port", "0"))
        self.address = self.app.take(PATIENCE, event="panel")["address"]
        self.host = self.stage.start_host("--still")
        self.browser.open(self.address)
        self.browser.wait_for_text("#state", "Ready")

    def wait_for_bars(self, count):
        self.browser.wait_until(f"{count} bars",
                                lambda: self.browser.run("return document.querySelectorAll('.bar').length") == count)
        self.assertEqual(self.browser.text("#running-count"), str(count or ""))
        self.assertEqual(self.host.get("scale")[0], "2" if count else "1")

    def choose(self, code, **fields):
        self.browser.type("#search", code)
        self.browser.click(f"[data-code={code.partition('_')[0]}]")
        for field, keys in fields.items():
            self.browser.type(f"#{field}", keys)

    def start(self, code, **fields):
        self.choose(code, **fields)
        self.browser.click(START)

    def assert_values(self, **values):
        shown = self.browser.run("return arguments[0].map(id => document.getElementById(id).value)", list(values))
        self.assertEqual(shown, list(values.values()))

    def test_a_timed_effect_is_started_watched_paused_and_stopped(self):
        browser = self.browser
        self.start("giant", viewer='Ann "B" \\', duration="60")
        self.wait_for_bars(1)
        self.assertIn('Ann "B" \\', browser.text(".bar-who"))
        full = browser.run(SCALE)
        browser.wait_until("a bar that drains", lambda: browser.run(SCALE) < full)
        self.host.ask("load on")
        browser.wait_for_text("#state", "Loading")
        browser.wait_for_text(".bar.paused .bar-left", "paused")
        paused = browser.run(SCALE)
        self.host.ask("load off")
        browser.wait_until("a bar that moves",
                           lambda: not browser.text(".bar.paused") and browser.run(SCALE) < paused)
        self.assertGreater(browser.run(SCALE), paused / 2)
        browser.open(self.address)
        browser.wait_for_text(".bar code", "giant")
        browser.click(".bar button")
        self.wait_for_bars(0)
        # The bridge does not track an effect without an end. Only a stop request with its code ends it.
        for stop in (".bar button", "#stop-all"):
            self.start("giant", duration="0")
            browser.wait_for_text("#duration + .wrong", "no end")
            browser.wait_for_text(".bar-left", "no end")
            browser.click(stop)
            self.wait_for_bars(0)

    def test_the_form_reports_errors_and_keeps_its_values(self):
        self.start("giant", duration="-1")
        self.assertIn("0", self.browser.text("#duration + .wrong"))
        self.start("weapl_dagger_3", level="26")
        self.assertIn("25", self.browser.text("#level + .wrong"))
        self.choose("weapl_dagger_3")
        self.assert_values(argument="dagger", level="3")
        self.start("healb", quantity="1e3")
        self.assertTrue(self.app.take(PATIENCE, event="sent", code="healb", quantity=1000))
        self.choose("skin", duration="7")
        self.browser.run("""const field = document.getElementById('argument');
            field.value = 'teal'; field.dispatchEvent(new Event('input', {bubbles: true}))""")
        for address in (self.address + "#", self.address):
            self.choose("giant")
            self.browser.open(address)
            self.choose("skin")
            self.assert_values(argument="teal", duration="7")

    def test_the_keyboard_is_enough(self):
        self.browser.press("/skin")
        self.browser.press([ARROW_DOWN])
        self.assertEqual(self.browser.run(RING), ["list", "2px", True, True])
        self.browser.press([ENTER])
        sent = self.app.take(PATIENCE, event="sent", code="skin_green")
        self.assertTrue(self.app.take(PATIENCE, event="answer", id=sent["id"], status="Success"))

    def test_messages_can_be_filtered_opened_and_sent_again(self):
        browser = self.browser
        self.app.do('send teapot viewer="A \\"B\\" \\\\" quantity=2 id=7')
        browser.wait_for_text("#messages .Failure", "unknown effect")
        self.assertRegex(browser.text("#median"), r"^[\d.]+ ms$")
        browser.type("#filter", "teapot failure")
        browser.wait_until("one message", lambda: len(browser.text("#messages .head").split()) == 1)
        browser.type("#filter", "sent teapot")
        browser.click("#messages summary")
        browser.wait_for_text("#messages pre", '"viewer":"A \\"B\\" \\\\"')
        browser.click("#messages pre + button + button")
        self.assertTrue(self.app.take(PATIENCE, event="sent", id=8, code="teapot", viewer='A "B" \\', quantity=2))
        browser.call("/goog/cdp/execute", cmd="Browser.grantPermissions",
                     params={"permissions": ["clipboardSanitizedWrite"]})
        browser.click("#messages pre + button")
        browser.wait_for_text("#messages pre + button", "Copied")

    def test_the_status_shows_who_is_connected(self):
        browser = self.browser
        browser.click("[data-command=close]")
        browser.click("[data-command=disconnect]")
        browser.wait_for_text("#bridge", "not connected")
        browser.click("[data-command=listen]")
        # "not connected" also contains "connected".
        browser.wait_until("a bridge again", lambda: browser.text("#bridge") == "connected")
        self.host.ask("quit")
        browser.wait_for_text("#bridge", "not connected")
        browser.click(START)
        browser.wait_for_text("#problem", "the bridge is not connected")
        self.app.end_input()
        browser.wait_for_text("#bridge", "kestrune is gone")


if __name__ == "__main__":
    unittest.main()
