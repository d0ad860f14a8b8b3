#!/usr/bin/env python3
"""Lets hosts with the bridge in them live and end at random moments, orderly or killed.

    life.py [--seed N] [--seconds N] [--lives N]

Ends after the seconds or the lives, whichever comes first, and tells in one line of JSON what it saw. BRIDGE_BUILD names
the build folder, and BRIDGE_EMULATOR what starts its programs, if anything.
"""

import argparse
import collections
import json
import random
import re
import sys
import time

from patience import PATIENCE
from scripted_app import ScriptedApp
from stage import READY, Stage

# Long, so that half a line would not pass for a whole one.
PARAMETERS = "p" * 600
REQUEST = b'{"id":%d,"type":1,"code":"giant","duration":%d,"parameters":["' + PARAMETERS.encode() + b'"]}\0'
WHOLE_LINE = re.compile(
    rb"\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[(INFO|WARN|ERROR|VERB)\] ("
    rb"duskhollow-ks-tcp version 1\.0\.0|Duskhollow Kestrune bridge (starting \(version 1\.0\.0\)|ready on port 33942)"
    rb"|Duskhollow game link initialized|game::init: .+|cam: .+|game state -> -?\d+ \(request=\d+\)"
    rb"|\[Kestrune\] (Connecting to Kestrune\.\.\.|Connected to Kestrune|TCP (dis)?connect.+|Sending GameUpdate: \{.+\})"
    rb"|Received command: giant \(params: " + PARAMETERS.encode() + rb"\)|Adding command to queue"
    rb"|Sending Response: \{.+\}|effect giant: (applied \(id=\d+ dur=\d+ qty=1\)|deferred \(.+\)|not applied.*)"
    rb"|timed \d+ \(giant\): .+)?")
BLANK_LINE = b""  # follows the messages that bring a line feed of their own


def broken_lines(log):
    """What in the log is no whole line of its own."""
    *lines, rest = log.split(b"\n")
    return [line for line in lines if line != BLANK_LINE and not WHOLE_LINE.fullmatch(line)] + ([rest] if rest else [])


def pour(app, generator):
    """Requests one after the other, without waiting for an answer."""
    app.send(b"".join(REQUEST % (number, generator.choice((0, 200, 60000))) for number in range(1, generator.randint(2, 60))))


# How far a host gets before its end.
def just_started(stage, app, generator):
    return stage.try_host("--still", library=stage.library)


def scanning(stage, app, generator):
    return stage.try_host("--late", f"image:{generator.randint(50, 400)}", library=stage.library)


def connecting(stage, app, generator):
    host = just_started(stage, app, generator)
    app.accept()
    return host


def in_a_pass(stage, app, generator):
    host = connecting(stage, app, generator)
    pour(app, generator)
    return host


def playing(stage, app, generator):
    host = connecting(stage, app, generator)
    app.skip_until(READY)
    pour(app, generator)
    return host


MOMENTS = 3 * (just_started, scanning, connecting, in_a_pass) + (playing,)  # a game is ready 2 s after its start


def quit_host(host):
    host.write_line("quit")


def kill(host):
    host.process.kill()


ENDS = {"quit": quit_host, "end of input": lambda host: host.end_input(), "killed": kill}


def live(stage, moment, end, generator):
    """Plays one life; what was wrong with it, if anything."""
    stage.log.unlink(missing_ok=True)
    app = ScriptedApp()
    try:
        host = moment(stage, app, generator)
        stage.running.remove(host)
        time.sleep(generator.uniform(0, 0.1))  # whatever it does then, it ends in the middle of it
        ENDS[end](host)
        status = host.wait(PATIENCE)
        host.__exit__()
    finally:
        app.close()
    faults = []
    if end != "killed" and status != 0:
        faults.append(f"exit status {status}: {host.errors[-3:]}")
    log = stage.log.read_bytes() if stage.log.exists() else b""
    faults += [f"broken line {line[:200]!r}" for line in broken_lines(log)]
    return faults, log.count(b"\n")


def play(seed, seconds, lives):
    """Figures, and the faults found."""
    generator = random.Random(seed)
    stage = Stage()
    ends = time.monotonic() + seconds
    figures = collections.Counter()
    failures = []
    try:
        while figures["lives"] < lives and time.monotonic() < ends:
            moment = MOMENTS[figures["lives"] % len(MOMENTS)]  # every moment, however few the lives
            end = generator.choice(list(ENDS))
            faults, lines = live(stage, moment, end, generator)
            failures += [f"life {figures['lives']}, {moment.__name__}, {end}: {fault}" for fault in faults]
            figures["lives"] += 1
            figures[end] += 1
            figures["log lines"] += lines
            if sys.stderr.isatty():
                print(f"\r{figures['lives']} lives, {len(failures)} failures", end="", file=sys.stderr)
    except (OSError, AssertionError) as error:
        failures.append(f"life {figures['lives']}: {error!r}")
    finally:
        stage.close()
    return dict(figures), failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", maxsplit=1)[0])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=float("inf"))
    parser.add_argument("--lives", type=int, default=1000)
    options = parser.parse_args()
    figures, failures = play(options.seed, options.seconds, options.lives)
    print(json.dumps({"what": "life", "seed": options.seed, "figures": figures, "failures": failures}))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
