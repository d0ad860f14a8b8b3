"""A screen in memory, for programs to show on and for tests to look at, and the hands of the person before it."""

import os
import pathlib
import subprocess
import time

from Xlib import X, XK, Xatom, display, error
from Xlib.ext import xtest

from scripted_app import PATIENCE

WIDTH, HEIGHT = 1024, 640
BYTES_A_PIXEL = 4


class Picture:
    """A part of the screen, pixel by pixel."""

    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def __eq__(self, other):
        return (self.width, self.height, self.data) == (other.width, other.height, other.data)

    def pixel(self, x, y):
        """Red, green and blue."""
        at = (y * self.width + x) * BYTES_A_PIXEL
        return tuple(self.data[at:at + 3][::-1])

    def row(self, y):
        return self.data[y * self.width * BYTES_A_PIXEL:(y + 1) * self.width * BYTES_A_PIXEL]

    def crop(self, x, y, width, height):
        rows = (self.row(line)[x * BYTES_A_PIXEL:(x + width) * BYTES_A_PIXEL] for line in range(y, y + height))
        return Picture(width, height, b"".join(rows))

    def bounds(self, wanted):
        """X, y, width and height of the smallest rectangle around every pixel that is `wanted`; None without any."""
        pixels = [(x, y) for y in range(self.height) for x in range(self.width) if wanted(self.pixel(x, y))]
        if not pixels:
            return None
        columns, rows = zip(*pixels)
        return min(columns), min(rows), max(columns) - min(columns) + 1, max(rows) - min(rows) + 1


class Display:
    """The screen of every program that is started from now on. Ends when nobody is left who shows anything."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{WIDTH}x{HEIGHT}x24", "-nolisten", "tcp",
             "-terminate"], pass_fds=[write_end], stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            self.name = f":{numbers.readline().strip()}"
        self.connection = display.Display(self.name)
        self.root = self.connection.screen().root
        os.environ["DISPLAY"] = self.name
        if os.environ.get("BRIDGE_EMULATOR"):
            # All programs of a prefix share one screen, if any, and those of the other tests have none.
            os.environ["WINEPREFIX"] = str(pathlib.Path(os.environ["BRIDGE_BUILD"]) / "wine_prefix_with_display")

    def picture(self, x=0, y=0, width=WIDTH, height=HEIGHT):
        return Picture(width, height, self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF).data)

    def wait_until(self, condition):
        """Waits until `condition()` is true, asking again and again, as the screen tells nothing by itself; returns its
        last value."""
        deadline = time.monotonic() + PATIENCE
        while not (value := condition()) and time.monotonic() < deadline:
            time.sleep(0.02)
        return value

    def windows(self):
        """All windows on the screen."""
        found = [self.root]
        for window in found:
            try:
                found += window.query_tree().children
            except error.BadWindow:
                pass
        return found

    def close(self):
        if "WINEPREFIX" in os.environ:
            subprocess.run(["wineserver", "--kill"], check=False)
        self.connection.close()
        self.server.terminate()
        self.server.wait()
