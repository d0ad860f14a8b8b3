"""A terminal for a program to run in, with a person's keys and what is then shown. Native programs only."""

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
        """Waits until `text` is shown, between `before` and the rest of `shown`; False when nothing more comes."""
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
        """Waits for the program to end. Returns its exit status."""
        os.close(self.screen)
        return self.process.wait()
