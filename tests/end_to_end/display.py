"""A display in memory. Tests read its picture and send mouse clicks and key presses to it."""

import array
import os
import pathlib
import subprocess

from Xlib import X, XK, display, error
from Xlib.ext import xtest

from patience import PATIENCE

WIDTH, HEIGHT = 1024, 640


class Picture:
    """Rows of pixels, each a number 0xRRGGBB."""

    def __init__(self, rows):
        self.rows = rows

    def __eq__(self, other):
        return self.rows == other.rows

    def crop(self, x, y, width, height):
        return Picture([row[x:x + width] for row in self.rows[y:y + height]])

    def bounds(self, colour):
        """Returns the x, y, width and height of the box around all pixels of this colour, or None if no
        pixel has it."""
        lines = [y for y, row in enumerate(self.rows) if colour in row]
        if not lines:
            return None
        left = min(self.rows[y].index(colour) for y in lines)
        right = max(len(self.rows[y]) - self.rows[y][::-1].index(colour) for y in lines)
        return left, lines[0], right - left, lines[-1] + 1 - lines[0]


class Display:
    def __init__(self):
        read_end, write_end = os.pipe()
        # -terminate: the server exits when its last client disconnects, even if the test is killed.
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp",
             "-terminate"], pass_fds=[write_end], stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as number:
            name = f":{number.readline().strip()}"
        self.connection = display.Display(name)
        self.root = self.connection.screen().root
        self.environment = {"DISPLAY": name}
        # All programs in a Wine prefix share one display, and the other tests' prefix has none. So these tests have
        # their own prefix.
        self.environment["WINEPREFIX"] = str(pathlib.Path(os.environ["BRIDGE_BUILD"]) / "wine_prefix_with_display")

    def picture(self, x=0, y=0, width=WIDTH, height=HEIGHT):
        data = bytearray(self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data)
        data[3::4] = bytes(width * height)  # clears the padding byte of each pixel
        pixels = array.array("I", bytes(data))
        return Picture([pixels[start:start + width] for start in range(0, width * height, width)])

    def window(self, *area):
        """Returns the window with this x, y, width and height, or None if not found."""
        for window in self.root.query_tree().children:
            try:
                found = window.get_geometry()
            except error.BadDrawable:
                continue
            if (found.x, found.y, found.width, found.height) == area:
                return window
        return None

    def property(self, window, name):
        return window.get_full_property(self.connection.intern_atom(name), X.AnyPropertyType).value[0]

    def focus(self):
        return self.connection.get_input_focus().focus

    def give_focus(self, window):
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.connection.sync()

    def click(self, x, y):
        xtest.fake_input(self.connection, X.MotionNotify, x=x, y=y)
        for kind in (X.ButtonPress, X.ButtonRelease):
            xtest.fake_input(self.connection, kind, 1)
        self.connection.sync()

    def press_key(self):
        key = self.connection.keysym_to_keycode(XK.XK_a)
        for kind in (X.KeyPress, X.KeyRelease):
            xtest.fake_input(self.connection, kind, key)
        self.connection.sync()

    def close(self):
        subprocess.run(["wineserver", "--kill"], env={**os.environ, **self.environment}, check=False)
        self.connection.close()
        self.server.terminate()
        self.server.wait(PATIENCE)
