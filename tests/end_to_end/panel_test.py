"""The app's stand-in's panel in a browser, with the real bridge at its other end."""

import unittest

from browser import Browser
from patience import PATIENCE
from stage import PROGRAMS, StageTest

from app import App  # stage tells where it lies

ENTER, ARROW_DOWN = "\ue007", "\ue015"
SCALE = """const fill = document.querySelector('.bar-fill');
return fill ? new DOMMatrix(getComputedStyle(fill).transform).a : 0"""


class PanelTest(StageTest):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser("--window-size=1280,800")
        cls.addClassCleanup(cls.browser.close)

    def setUp(self):
        super().setUp()
        self.app = self.enterContext(App(PROGRAMS, "panel", "--panel-port", "0"))
        self.address = self.app.take(PATIENCE, event="panel")["address"]
        self.host = self.stage.start_host("--still")
        self.browser.open(self.address)
        self.browser.wait_for_text("#state", "Ready")

    def bars(self):
        return self.browser.run("return document.querySelectorAll('.bar').length")

    def start(self, code, seconds):
        self.browser.type("#search", code)
        self.browser.click(f"[data-code={code}]")
        self.browser.type("#duration", str(seconds))
        self.browser.click("#composer [type=submit]")
        self.browser.wait_until("a bar", lambda: self.bars() == 1)

    def test_a_timed_effect_is_started_watched_paused_and_stopped(self):
        browser = self.browser
        self.assertEqual(browser.text("#bridge"), "connected")
        browser.type("#viewer", 'Ann "B" \\')
        self.start("giant", 60)
        self.assertIn('Ann "B" \\', browser.text(".bar-who"))
        self.assertEqual(self.host.get("scale"), ["2", "2", "2"])
        full = browser.run(SCALE)
        browser.wait_until("a bar that drains", lambda: browser.run(SCALE) < full)
        self.host.ask("load on")
        browser.wait_for_text("#state", "Loading")
        browser.wait_for_text(".bar.paused .bar-left", "paused")
        paused = browser.run(SCALE)
        self.host.ask("load off")
        browser.wait_for_text("#state", "Ready")
        browser.wait_until("a bar that goes on",
                           lambda: not browser.text(".bar.paused") and browser.run(SCALE) < paused)
        self.assertGreater(browser.run(SCALE), paused / 2)

        browser.open(self.address)
        browser.wait_for_text(".bar code", "giant")
        browser.click(".bar button")
        browser.wait_until("no bar", lambda: self.bars() == 0)
        self.assertEqual(self.host.get("scale"), ["1", "1", "1"])
        self.start("giant", 4)
        browser.wait_for_text("#messages .head", "Finished")
        browser.wait_until("no bar", lambda: self.bars() == 0)

    def problem_at(self, field):
        return self.browser.text(f"#{field} + .wrong")

    def test_only_a_visible_field_can_be_wrong_and_it_says_so(self):
        browser = self.browser
        browser.type("#search", "weapl")
        browser.click("[data-code=weapl]")
        browser.type("#level", "26")
        browser.click("#composer [type=submit]")
        self.assertIn("25", self.problem_at("level"))
        self.start("giant", 60)
        browser.type("#duration", "-1")
        browser.click("#composer [type=submit]")
        self.assertIn("0", self.problem_at("duration"))
        browser.type("#search", "healb")
        browser.click("[data-code=healb]")
        browser.type("#quantity", "1e3")
        browser.click("#composer [type=submit]")
        self.assertTrue(self.app.take(PATIENCE, event="sent", code="healb", quantity=1000))

    def test_an_effect_without_an_end_is_listed_and_stopped_by_its_code(self):
        for stop in (".bar button", "#stop-all"):
            with self.subTest(stop=stop):
                self.browser.type("#search", "giant")
                self.browser.click("[data-code=giant]")
                self.browser.type("#duration", "0")
                self.browser.wait_for_text("#duration + .wrong", "no end")
                self.browser.click("#composer [type=submit]")
                self.browser.wait_for_text(".bar-left", "no end")
                self.browser.click(stop)
                self.browser.wait_until("no bar", lambda: self.bars() == 0)
                self.assertEqual(self.host.get("scale"), ["1", "1", "1"])

    def test_what_ran_in_a_game_that_is_gone_is_lost(self):
        self.start("giant", 60)
        self.host.ask("quit")
        self.browser.wait_for_text("#bridge", "not connected")
        self.stage.start_host("--still")
        self.browser.wait_for_text(".bar-left", "lost with the game")
        self.browser.click(".bar button")
        self.browser.wait_until("no bar", lambda: self.bars() == 0)

    def test_a_whole_code_finds_its_effect_and_argument(self):
        self.browser.type("#search", "weapl_dagger_3")
        self.browser.click("[data-code=weapl]")
        values = self.browser.run("return ['argument', 'level'].map(id => document.getElementById(id).value)")
        self.assertEqual(values, ["dagger", "3"])

    def test_the_keys_alone_do(self):
        self.browser.press("/skin")
        self.browser.press([ARROW_DOWN])
        self.assertEqual(self.browser.text("#chosen-code"), "skin")
        self.browser.press([ENTER])
        self.browser.wait_for_text("#messages", "skin_green")
        sent = self.app.take(PATIENCE, event="sent", code="skin_green")
        self.assertTrue(self.app.take(PATIENCE, event="answer", id=sent["id"], status="Success"))

    def test_what_is_said_and_who_is_there_shows_at_once(self):
        browser = self.browser
        self.app.do("send teapot")
        browser.wait_for_text("#messages .Failure", "unknown effect")
        self.assertRegex(browser.text("#median"), r"^[\d.]+ ms$")
        browser.type("#filter", "teapot failure")
        browser.wait_until("one message", lambda: len(browser.text("#messages .head").split()) == 1)
        browser.type("#filter", "disconnected")
        browser.click("[data-command=disconnect]")
        browser.wait_for_text("#messages", "closed by the app")
        # "not connected" holds the word too.
        browser.wait_until("a bridge again", lambda: browser.text("#bridge") == "connected")
        self.host.ask("quit")
        browser.wait_for_text("#bridge", "not connected")
        browser.click("#composer [type=submit]")
        browser.wait_for_text("#problem", "the bridge is not connected")
        self.app.end_input()
        browser.wait_for_text("#bridge", "kestrune is gone")


if __name__ == "__main__":
    unittest.main()
