#!/usr/bin/env python3
"""Lets hosts with the bridge in them live and end at random moments, orderly or killed.

    life.py [--seed N] [--seconds N] [--lives N]

Ends after the seconds or the lives, whichever comes first, and tells in one line of JSON what it saw. BRIDGE_BUILD names
the build folder, and BRIDGE_EMULATOR what starts its programs, if anything.
"""

import contextlib
import re
import time

import search
from patience import PATIENCE
from scripted_app import ScriptedApp
from stage import READY

REQUEST = b'{"id":%d,"type":1,"code":"giant","duration":%d}\0'
BEGINNING = rb"\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[(?:INFO|WARN|ERROR|VERB)\] "
# The message does not hold the beginning of another one. A blank line follows one that brings a line feed of its own.
WHOLE_LINE = re.compile(BEGINNING + rb"(?:(?!" + BEGINNING + rb").)+\n|\n")

# How far a host gets before its end. A game is ready 2 s after its start, so that comes less often than the others.
MOMENTS = 3 * ("just started", "scanning", "connecting", "in a pass") + ("playing",)
ENDS = {"quit": lambda host: host.write_line("quit"),
        "end of input": lambda host: host.end_input(),
        "killed": lambda host: host.process.kill()}


class Life(search.Search):
    unit = "lives"

    def pour(self, app):
        """Requests one after the other, without waiting for an answer."""
        app.send(b"".join(REQUEST % (number, self.generator.choice((0, 200, 60000)))
                          for number in range(1, self.generator.randint(2, 60))))

    def begin(self, moment, app):
        """A host that has got as far as that moment."""
        options = ("--late", f"image:{self.generator.randint(50, 400)}") if moment == "scanning" else ("--still",)
        host = self.stage.begin_host(*options)
        if moment in ("connecting", "in a pass", "playing"):
            app.accept()
        if moment == "playing":
            app.skip_until(READY)
        if moment in ("in a pass", "playing"):
            self.pour(app)
        return host

    def play_round(self):
        self.stage.log.unlink(missing_ok=True)
        moment = MOMENTS[self.figures["lives"] % len(MOMENTS)]  # every moment, however few the lives
        how = self.generator.choice(list(ENDS))
        with contextlib.closing(ScriptedApp()) as app, self.begin(moment, app) as host:
            time.sleep(self.generator.uniform(0, 0.1))  # whatever it does then, it ends in the middle of it
            ENDS[how](host)
            status = host.wait(PATIENCE)
        log = self.stage.log.read_bytes() if self.stage.log.exists() else b""
        lines = log.splitlines(keepends=True)
        self.figures[how] += 1
        self.figures["log lines"] += len(lines)
        assert how == "killed" or (status == 0 and lines), f"{moment}, {how}: exit status {status}"
        broken = [line[:200] for line in lines if not WHOLE_LINE.fullmatch(line)]
        assert not broken, f"{moment}, {how}: broken lines {broken}"
        self.stage.running.remove(host)


if __name__ == "__main__":
    search.main(__doc__, life=Life)
