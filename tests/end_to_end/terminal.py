"""Runs a native program in a terminal, types keys and reads its output."""

import os
import pty
import select
import subprocess

from patience import PATIENCE


class Terminal:
    def __init__(self, command, **environment):
        self.shown = b""
        self.screen, inside = pty.openpty()
        self.process = subprocess.Popen(command, stdin=inside, stdout=inside, stderr=inside,
                                        env={**os.environ, "TERM": "xterm", **environment})
        os.close(inside)

    def type(self, keys):
        os.write(self.screen, keys)

    def wait_for(self, text):
        """Waits until `text` is shown. Returns False if the program ends or shows nothing for PATIENCE.
        Stores the output before `text` in `before` and the output after it in `shown`."""
        while text not in self.shown:
            if not select.select([self.screen], [], [], PATIENCE)[0]:
                return False
            try:
                self.shown += os.read(self.screen, 65536)
            except OSError:  # the program has ended
                return False
        self.before, _, self.shown = self.shown.partition(text)
        return True

    def wait(self):
        """Closes the terminal and waits for the program to end. Returns its exit status."""
        os.close(self.screen)
        return self.process.wait()
