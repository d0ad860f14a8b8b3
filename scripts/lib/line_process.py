"""Runs a program that reads and writes lines."""

import subprocess
import threading
import time


class LineProcess:
    """The constructor starts the program. Leaving the `with` block ends it."""

    def __init__(self, command, env=None, cwd=None):
        self.changed = threading.Condition()
        self.output = []  # lines in the order received
        self.errors = []
        self.open_streams = 2
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        env=env, cwd=cwd, text=True, encoding="utf-8", errors="replace", bufsize=1)
        self.readers = [threading.Thread(target=self._read, args=(stream, lines), daemon=True)
                        for stream, lines in ((self.process.stdout, self.output), (self.process.stderr, self.errors))]
        for reader in self.readers:
            reader.start()

    def _read(self, stream, lines):
        for line in stream:
            with self.changed:
                self.take_line(lines, line.rstrip("\n"))
                self.changed.notify_all()
        with self.changed:
            self.open_streams -= 1
            self.changed.notify_all()

    def take_line(self, lines, line):
        """Called for every line received, with `changed` held."""
        lines.append(line)

    def write_line(self, line):
        """Returns False if the program no longer reads its input."""
        try:
            self.process.stdin.write(line + "\n")
            self.process.stdin.flush()
            return True
        except (BrokenPipeError, ValueError):
            return False

    def wait_until(self, condition, seconds):
        """Waits until `condition()` is true, the program has closed its outputs or `seconds` have passed. Checks after
        every line. Returns the condition's last value."""
        deadline = time.monotonic() + seconds
        with self.changed:
            while not (value := condition()):
                rest = deadline - time.monotonic()
                if rest <= 0 or self.open_streams == 0:
                    return value
                self.changed.wait(rest)
            return value

    def is_running(self):
        return self.process.poll() is None

    def end_input(self):
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass

    def wait(self, seconds):
        """Returns the exit status. Raises subprocess.TimeoutExpired if the program still runs after `seconds`."""
        status = self.process.wait(seconds)
        for reader in self.readers:
            reader.join(seconds)
        return status

    def close(self):
        """Closes the input. Kills the program if it is still running 5 s later."""
        self.end_input()
        try:
            self.wait(5)
        except subprocess.TimeoutExpired:
            self.kill()

    def kill(self):
        self.process.kill()
        self.end_input()
        self.wait(10)

    def __enter__(self):
        return self

    def __exit__(self, *error):
        self.close()
        self.process.stdout.close()
        self.process.stderr.close()
