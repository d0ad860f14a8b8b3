"""A display in memory. Tests read its picture and send mouse clicks and key presses to it."""

import functools
import os
import pathlib
import subprocess

from PIL import ImageChops, ImageGrab
from pyvirtualdisplay import Display as Server
from Xlib import X, XK, display, error
from Xlib.ext import xtest


def bounds(picture, colour):
    """Returns the box around all pixels of this colour: left, top, right and bottom. None if no pixel has it."""
    matches = [band.point([255 * (value == wanted) for value in range(256)])
               for band, wanted in zip(picture.split(), colour)]
    return functools.reduce(ImageChops.darker, matches).getbbox()


class Display:
    def __init__(self):
        # -terminate: the server exits when its last client disconnects, even if the test is killed.
        self.server = Server(size=(1024, 640), extra_args=["-terminate"]).start()  # sets DISPLAY
        # All programs in a Wine prefix share one display, and the other tests' prefix has none. So these tests have
        # their own prefix.
        os.environ["WINEPREFIX"] = str(pathlib.Path(os.environ["BRIDGE_BUILD"]) / "wine_prefix_with_display")
        self.connection = display.Display()
        self.root = self.connection.screen().root

    def picture(self):
        return ImageGrab.grab(xdisplay=os.environ["DISPLAY"])

    def window(self, *area):
        """Returns the window with this left, top, right and bottom, or None if not found."""
        for window in self.root.query_tree().children:
            try:
                found = window.get_geometry()
            except error.BadDrawable:
                continue
            if (found.x, found.y, found.x + found.width, found.y + found.height) == area:
                return window
        return None

    def property(self, window, name):
        return window.get_full_property(self.connection.intern_atom(name), X.AnyPropertyType).value[0]

    def focus(self):
        return self.connection.get_input_focus().focus

    def click_and_press_key(self, x, y):
        key = self.connection.keysym_to_keycode(XK.XK_a)
        for event, detail in ((X.MotionNotify, 0), (X.ButtonPress, 1), (X.ButtonRelease, 1), (X.KeyPress, key),
                              (X.KeyRelease, key)):
            xtest.fake_input(self.connection, event, detail, x=x, y=y)
        self.connection.sync()

    def close(self):
        subprocess.run(["wineserver", "--kill"], check=False)
        self.connection.close()
        self.server.stop()
