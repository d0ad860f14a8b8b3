"""Controls duskhollow, the stand-in host."""

import time

from line_process import LineProcess


class HostError(Exception):
    pass


class Host(LineProcess):
    def __init__(self, programs, *options, host=None, library=None, env=None):
        """`host` and `library` replace the built files. With library=False the host loads no library."""
        library_options = []
        if library is not False:
            library_options = ["--library", programs.path_text(library or programs.library)]
        super().__init__(programs.command(host or programs.host, *library_options, *options), env=env)
        self.answers_taken = 0

    def ask(self, line, seconds=20):
        """Sends `line` and returns the words of the answer after "ok". Raises HostError if there is no such answer."""
        if not self.write_line(line):
            raise HostError(f"the host has ended: {' '.join(self.errors[-3:])}")
        expected = self.answers_taken + 1
        self.wait_until(lambda: len(self.output) >= expected, seconds)
        if len(self.output) < expected:
            raise HostError(f"no answer to '{line}': {' '.join(self.errors[-3:])}")
        self.answers_taken = expected
        answer = self.output[expected - 1].split()
        if not answer or answer[0] != "ok":
            raise HostError(f"'{line}' was answered '{self.output[expected - 1]}'")
        return answer[1:]

    def get(self, name):
        return self.ask(f"get {name}")

    def wait_for(self, name, values, seconds, between=lambda: None):
        """Polls until the value is `values`, a list of words, or `seconds` have passed. Calls `between` after each
        failed poll. Returns the last value read."""
        deadline = time.monotonic() + seconds
        while (seen := self.get(name)) != list(values) and time.monotonic() < deadline:
            between()
            time.sleep(0.02)
        return seen
