"""The output of scripts/story.py: lines of text and, below them, the remaining time of running effects."""

import os
import sys
import time

BAR_CELLS = 30


class Bar:
    """The remaining time of one effect. It counts down until the next answer sets it."""

    def __init__(self, name, milliseconds):
        self.name = name
        self.total = milliseconds
        self.remaining = milliseconds
        self.running_since = time.monotonic()

    def left(self):
        if self.running_since is None:
            return self.remaining
        return max(0, self.remaining - (time.monotonic() - self.running_since) * 1000)

    def set(self, milliseconds, running):
        self.remaining = milliseconds
        self.running_since = time.monotonic() if running else None

    def text(self):
        cells = round(BAR_CELLS * self.left() / self.total)
        pause = "  paused" if self.running_since is None else ""
        return f"{self.name:<12}[{'#' * cells:<{BAR_CELLS}}] {self.left() / 1000:4.1f} s{pause}"


class Screen:
    """Prints lines and bars. On a terminal, the bars stay below the lines; elsewhere they are printed once a second."""

    def __init__(self):
        self.in_place = sys.stdout.isatty() and os.environ.get("TERM", "dumb") != "dumb"
        self.bars = {}  # by request id
        self.drawn = 0
        self.last_lines = time.monotonic()

    def erase(self):
        if self.drawn:
            sys.stdout.write(f"\x1b[{self.drawn}A\x1b[J")
            self.drawn = 0

    def line(self, text=""):
        self.erase()
        print(text)
        self.draw()

    def say(self, who, text):
        self.line(f"  {who:<7} {text}")

    def draw(self):
        if self.in_place:
            self.erase()
            for bar in self.bars.values():
                print(f"          {bar.text()}")
            self.drawn = len(self.bars)
        elif time.monotonic() - self.last_lines >= 1:
            self.last_lines = time.monotonic()
            for bar in self.bars.values():
                print(f"          {bar.text()}")
        sys.stdout.flush()
