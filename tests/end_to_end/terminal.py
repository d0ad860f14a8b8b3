"""A terminal for a program to run in, with a person's keys and what is then shown. Native programs only."""

import os
import pty
import select

from patience import PATIENCE


class Terminal:
    def __init__(self, command, **environment):
        self.shown = b""
        self.process, self.screen = pty.fork()
        if self.process == 0:
            try:
                os.execve(command[0], command, {**os.environ, "TERM": "xterm", **environment})
            finally:
                os._exit(127)

    def type(self, keys):
        os.write(self.screen, keys)

    def wait_for(self, text):
        """Waits until `text` is shown; False when nothing more comes. `before` and `shown` are then what is around it."""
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
        """The exit status of a program that ends by itself."""
        status = os.waitstatus_to_exitcode(os.waitpid(self.process, 0)[1])
        os.close(self.screen)
        return status
