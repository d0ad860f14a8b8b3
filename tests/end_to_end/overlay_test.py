"""Tests the overlay on a screen: its position, its text, and that it does not disturb the game."""

import os
import subprocess
import unittest

from display import Display, Picture
from patience import wait_until

SCREEN = Display()
os.environ.update(SCREEN.environment)  # before stage is imported, because the import starts a program
unittest.addModuleCleanup(SCREEN.close)

from stage import PROGRAMS, READY, StageTest  # noqa: E402
from line_process import LineProcess  # noqa: E402

BACKGROUND = 0x0C0C10
TEXT = 0x8CEB8C
GAME = 0x34445C
SIZE = (430, 48)
AT_FIRST = (10, 10)
STATUS = "[KS] state=1 hp={}/1000 scene=0x00 anim=0 safe=0 resting=0 (Ready)"


def overlay_at(x, y):
    return SCREEN.picture(x, y, *SIZE)


class OverlayTexts(LineProcess):
    """The overlay_texts program, which shows the overlay without a game window."""

    def __init__(self):
        super().__init__(PROGRAMS.command(next(PROGRAMS.folder.rglob("overlay_texts.exe"))))
        self.last = Picture([])

    def picture_of(self, text):
        """Shows `text`, which must differ from the last text. Returns the overlay's picture."""
        self.write_line(text)
        if not wait_until(self._is_drawn):
            raise AssertionError(f"'{text}' is not drawn: {self.errors}")
        return self.last

    def _is_drawn(self):
        # A picture taken in the middle of drawing has no text or differs from the next picture.
        seen = overlay_at(*AT_FIRST)
        if not seen.bounds(TEXT) or seen == self.last or seen != overlay_at(*AT_FIRST):
            return False
        self.last = seen
        return True


def pictures_of(*texts):
    with OverlayTexts() as overlay:
        return [overlay.picture_of(text) for text in texts]


class OverlayTextsTest(unittest.TestCase):
    def test_text_is_drawn_verbatim_wrapped_and_clipped(self):
        word = "H" * 40
        one, ampersand, two, many = pictures_of(word, "H" * 20 + "&" + "H" * 19, f"{word} {word}", " ".join([word] * 6))
        self.assertEqual(ampersand.bounds(TEXT)[2], one.bounds(TEXT)[2])
        left, top, width, height = one.bounds(TEXT)
        whole = two.bounds(TEXT)
        self.assertEqual(whole[:3], (left, top, width))
        below = whole[3] - height
        self.assertGreater(below, height)
        line = one.crop(0, top, SIZE[0], height)
        self.assertEqual(two.crop(0, top, SIZE[0], height), line)
        self.assertEqual(two.crop(0, top + below, SIZE[0], height), line)
        self.assertEqual(many.crop(0, 0, SIZE[0], top + below + height), two.crop(0, 0, SIZE[0], top + below + height))

    def test_text_has_a_margin_of_8_pixels(self):
        left, _, width, _ = pictures_of(" ".join("H" * 150))[0].bounds(TEXT)
        self.assertIn(left, range(8, 11), "but for the space that a letter has around it")
        self.assertIn(SIZE[0] - (left + width), range(8, 40), "the free space is less than a word")

    def test_it_survives_a_request_to_close_every_window(self):
        with OverlayTexts() as overlay:
            overlay.picture_of("before")
            subprocess.run(PROGRAMS.command("taskkill", "/im", "overlay_texts.exe"), check=True, capture_output=True)
            overlay.picture_of("after")


class OverlayTest(StageTest):
    def setUp(self):
        super().setUp()
        self.stage.settings.write_text("Overlay=on\n")

    def start_game(self):
        return self.stage.start_host("--still", "--window")

    def assert_overlay_in(self, *game):
        """Waits until the overlay is 10 pixels from the left and top edges of `game`, the area of the game's window."""
        expected = (game[0] + 10, game[1] + 10, *SIZE)
        screen = wait_until(lambda: (picture := SCREEN.picture()).bounds(BACKGROUND) == expected and picture)
        self.assertTrue(screen, f"the overlay is at {SCREEN.picture().bounds(BACKGROUND)}, not at {expected}")
        self.assertEqual(screen.bounds(GAME), game)
        self.assertEqual(screen.rows[game[1]][game[0]], GAME)

    def assert_shows(self, picture, x, y):
        self.assertTrue(wait_until(lambda: overlay_at(x, y) == picture), "the text looks otherwise")

    def test_it_shows_the_start_and_then_the_game(self):
        start, ready = pictures_of("DHKS bridge starting...", STATUS.format(1000))
        self.start_game()
        self.assert_overlay_in(100, 100, 800, 450)
        self.assert_shows(start, 110, 110)
        app = self.start_app()
        app.accept()
        app.skip_until(READY)
        self.assert_shows(ready, 110, 110)
        self.assertEqual(overlay_at(110, 110).rows[0][0], BACKGROUND)
        self.assertEqual(SCREEN.property(SCREEN.window(110, 110, *SIZE), "_NET_WM_WINDOW_OPACITY"), 0xC8C8C8C8)

    def test_it_is_off_by_default(self):
        self.stage.settings.write_text("")
        self.start_game()
        self.stage.wait_for_log("bridge ready")
        self.assertTrue(wait_until(lambda: SCREEN.picture().bounds(GAME)))
        self.assertIsNone(SCREEN.picture().bounds(BACKGROUND))

    def test_it_follows_the_game(self):
        game = self.start_game()
        for area in ((300, 150, 640, 360), (500, 300, 320, 240)):
            game.ask("window {} {} {} {}".format(*area))
            self.assert_overlay_in(*area)

    def test_it_ignores_windows_smaller_than_320_by_240(self):
        pictures = pictures_of(*(STATUS.format(hp) for hp in (901, 902)))
        game = self.start_game()
        self.assert_overlay_in(100, 100, 800, 450)
        app = self.start_app()
        app.accept()
        app.skip_until(READY)
        for hp, picture, size in zip((901, 902), pictures, ("319 240", "320 239")):
            game.ask(f"window 400 300 {size}")
            # The overlay searches for the game's window before it draws, so the new text shows that it has searched.
            game.ask(f"set hp {hp}")
            self.assert_shows(picture, 110, 110)

    def test_the_game_keeps_the_focus_keys_and_clicks(self):
        game = self.start_game()
        self.assert_overlay_in(100, 100, 800, 450)
        overlay, window = SCREEN.window(110, 110, *SIZE), SCREEN.window(100, 100, 800, 450)
        self.assertNotEqual(SCREEN.focus(), overlay)
        SCREEN.give_focus(window)
        SCREEN.click(120, 120)
        SCREEN.press_key()
        self.assertTrue(wait_until(lambda: game.ask("window")[4:] == ["1", "1"]), game.ask("window"))
        self.assertEqual(SCREEN.focus(), window)


if __name__ == "__main__":
    unittest.main()
