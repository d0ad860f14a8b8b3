"""Tests the overlay on a screen: its position, its text, and that it does not disturb the game."""

import subprocess
import unittest

from Xlib import X

from display import Display, bounds
from patience import wait_until

SCREEN = Display()  # before stage is imported, because the import starts a program
unittest.addModuleCleanup(SCREEN.close)

from stage import PROGRAMS, READY, StageTest  # noqa: E402
from line_process import LineProcess  # noqa: E402

BACKGROUND = (0x0C, 0x0C, 0x10)
TEXT = (0x8C, 0xEB, 0x8C)
GAME = (0x34, 0x44, 0x5C)
WIDTH, HEIGHT = 430, 48
GAME_AT_FIRST = (100, 100, 900, 550)


def area_in(game):
    """Returns the overlay's area if the game's window has the area `game`."""
    left, top = game[0] + 10, game[1] + 10
    return left, top, left + WIDTH, top + HEIGHT


def next_picture(area, last):
    """Waits until the overlay in `area` shows a text and looks different from `last`. Returns its picture."""
    def picture_once_drawn():
        # A picture taken in the middle of drawing has no text or differs from the next picture.
        seen = SCREEN.picture().crop(area)
        is_drawn = bounds(seen, TEXT) and seen != last and seen == SCREEN.picture().crop(area)
        return seen if is_drawn else None

    picture = wait_until(picture_once_drawn)
    assert picture, "the overlay shows no new text"
    return picture


class OverlayTextsTest(unittest.TestCase):
    def setUp(self):
        program = next(PROGRAMS.folder.rglob("overlay_texts.exe"))
        self.overlay = self.enterContext(LineProcess(PROGRAMS.command(program)))
        self.shown = next_picture(area_in((0, 0)), None)

    def show(self, text):
        """Shows `text`, which must differ from the last text, without a game. Returns the overlay's picture."""
        self.overlay.write_line(text)
        self.shown = next_picture(area_in((0, 0)), self.shown)
        return self.shown

    def test_text_is_drawn_verbatim_wrapped_and_clipped(self):
        initial = self.shown
        word = "H" * 40
        one = self.show(word)
        left, top, right, bottom = bounds(one, TEXT)
        self.assertIn(left, range(8, 11), "a margin of 8 pixels, and the space that a letter has around it")
        self.assertEqual(bounds(self.show("H" * 20 + "&" + "H" * 19), TEXT)[2], right)
        two = self.show(f"{word} {word}")
        whole = bounds(two, TEXT)
        self.assertEqual(whole[:3], (left, top, right))
        below = whole[3] - bottom
        self.assertGreater(below, bottom - top)
        line = one.crop((0, top, WIDTH, bottom))
        self.assertEqual(two.crop((0, top, WIDTH, bottom)), line)
        self.assertEqual(two.crop((0, top + below, WIDTH, bottom + below)), line)
        both = (0, 0, WIDTH, whole[3])
        self.assertEqual(self.show(" ".join([word] * 6)).crop(both), two.crop(both))
        letters = self.show(" ".join("H" * 150))
        self.assertIn(WIDTH - bounds(letters, TEXT)[2], range(8, 40), "the free space is less than a word")
        self.assertEqual(self.show("DHKS bridge starting..."), initial)

    def test_it_survives_a_request_to_close_every_window(self):
        self.show("before")
        subprocess.run(PROGRAMS.command("taskkill", "/im", "overlay_texts.exe"), check=True, capture_output=True)
        self.show("after")


class OverlayTest(StageTest):
    def start_game(self, settings="Overlay=on\n"):
        self.stage.settings.write_text(settings)
        return self.stage.start_host("--still", "--window")

    def assert_overlay_in(self, game):
        """Waits until the overlay is 10 pixels from the left and top edges of `game`, the area of the game's window."""
        wait_until(lambda: bounds(SCREEN.picture(), BACKGROUND) == area_in(game))
        self.assertEqual(bounds(SCREEN.picture(), BACKGROUND), area_in(game))
        self.assertEqual(bounds(SCREEN.picture(), GAME), game)

    def test_it_stays_in_the_game_and_shows_new_texts(self):
        game = self.start_game()
        self.assert_overlay_in(GAME_AT_FIRST)
        text = next_picture(area_in(GAME_AT_FIRST), None)
        overlay = SCREEN.window(*area_in(GAME_AT_FIRST))
        self.assertEqual(SCREEN.property(overlay, "_NET_WM_WINDOW_OPACITY"), 0xC8C8C8C8)
        app = self.start_app()
        app.accept()
        app.skip_until(READY)
        text = next_picture(area_in(GAME_AT_FIRST), text)
        for hp, size in ((901, "319 240"), (902, "320 239")):  # too small for the game's main window
            game.ask(f"window 400 300 {size}")
            # The overlay searches for the game's window before it draws, so the new text shows that it has searched.
            game.ask(f"set hp {hp}")
            text = next_picture(area_in(GAME_AT_FIRST), text)
        for left, top, width, height in ((300, 150, 640, 360), (500, 300, 320, 240)):
            game.ask(f"window {left} {top} {width} {height}")
            self.assert_overlay_in((left, top, left + width, top + height))

    def test_it_is_off_by_default(self):
        self.start_game(settings="")
        self.stage.wait_for_log("bridge ready")
        self.assertTrue(wait_until(lambda: bounds(SCREEN.picture(), GAME)))
        self.assertIsNone(bounds(SCREEN.picture(), BACKGROUND))

    def test_the_game_keeps_the_focus_keys_and_clicks(self):
        game = self.start_game()
        self.assert_overlay_in(GAME_AT_FIRST)
        overlay, window = SCREEN.window(*area_in(GAME_AT_FIRST)), SCREEN.window(*GAME_AT_FIRST)
        self.assertNotEqual(SCREEN.focus(), overlay)
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        SCREEN.click_and_press_key(120, 120)
        self.assertTrue(wait_until(lambda: game.ask("window")[4:] == ["1", "1"]), game.ask("window"))
        self.assertEqual(SCREEN.focus(), window)


if __name__ == "__main__":
    unittest.main()
