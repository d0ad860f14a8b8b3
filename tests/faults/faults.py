#!/usr/bin/env python3
"""Repeats a session of the bridge. In each run a different call fails, either once or from then on.

    faults.py [--seed N] [--seconds N] [--most N]    searches for faults
    faults.py KIND NUMBER once|onwards               makes only this call fail
    faults.py --record                               records the session without a failing call in session.txt

Each run is a separate process and makes the same calls up to the one that fails. --most N tries at most N calls of
each kind. --seconds N stops after N seconds. The order of the calls depends on the seed. Prints one line of JSON.
BRIDGE_BUILD names the build folder, by default build/dev.
"""

import argparse
import itertools
import json
import math
import os
import pathlib
import random
import re
import subprocess
import sys
import time

BUILD = pathlib.Path(os.environ.get("BRIDGE_BUILD", "build/dev"))
PROGRAM = BUILD / "tests/faults/programs/faults"
SESSION = pathlib.Path(__file__).with_name("session.txt")

# What the log must contain after a failed call.
REASONS = {"thread": "worker thread can't be started|Connect error: Resource temporarily unavailable",
           "receive": r"TCP disconnected \(recv failed\)"}


def play(*fault):
    """Plays the session. Returns it with its results, and the number of calls of each kind."""
    done = subprocess.run([PROGRAM, *fault], capture_output=True, text=True, timeout=60, check=True)
    played, line_feed, counts = done.stdout.rpartition("\n")
    played = re.sub(r"  log \[.*?\] ", "  log ", played + line_feed)  # without the time, which is the test's own
    played = re.sub("=[0-9A-F]{8,}", "=ADDRESS", played)  # addresses differ from run to run
    return played, {kind: int(number) for kind, number in (word.split("=") for word in counts.split())}


def after_recovery(session):
    """The part of a session that must be the same in every run: after the recovery, the messages to the app, the host's
    answers and changes, and the number of threads."""
    return re.sub(r"  (log|overlay|thread|descriptors) .*\n", "", session[session.index("\n> recovered\n"):])


def unanswered(played):
    """Yields the ids of each sent chunk of bytes that got no answer, and whether its connection was lost too early."""
    for chunk in re.finditer("\n> (?:send|part) (.*)", played):
        before, after = played[:chunk.start(1)], played[chunk.end():]
        is_sent = before.count("\n  connection begins\n") > before.count("\n  connection ends\n")
        ids = re.findall(r'"id":([1-9]\d*)(?=.*})', chunk[1])
        missing = [number for number in ids if f'\n  app {{"id":{number},' not in after]
        if is_sent and missing:
            yield missing, "\n  connection ends\n" in re.split("\n> (?:leave|stuck)\n", after)[0]


def complaints(played, kind="", how=""):
    """Yields what is wrong with a session in which a call of the given kind failed."""
    log = "\n".join(re.findall("\n  log (.*)", played))
    failed_to_start = "[ERROR] start-up" in log or not log and "\n  threads 0\n" in played

    # After a fault, the bridge must recover, unless it failed to start.
    expected, actual = SESSION.read_text(encoding="utf-8"), played
    if kind:
        expected, actual = after_recovery(expected), after_recovery(actual)
    if expected != actual and not (kind and failed_to_start):
        lines = itertools.zip_longest(expected.splitlines(), actual.splitlines())
        yield next(f"recorded: {old}, played: {new}" for old, new in lines if old != new)

    # Only a failed access to the host may leave a refused effect half done.
    for step in played.split("\n> "):
        refused = set(re.findall(r', "status":(\d+)', step)) == {"3"}
        if refused and "\n  host changed" in step and kind not in ("copy", "call", "protect"):
            yield f"a refused request has changed the host: {step}"

    # Every request must be answered unless its connection was lost, and the loss of a connection must be logged. Checks
    # nothing if sends fail, or if the log contains an error, is empty or may lack lines. In any case, a failed
    # allocation may cost the answers to one chunk of bytes, but no more.
    lost = list(unanswered(played))
    if log and kind not in ("write", "file", "send") and not re.search("rror(?!: bad conversion)|ERROR", log):
        for missing, disconnected in lost:
            if not disconnected:
                yield f"requests {' and '.join(missing)} have no answer, and the log no error"
        if re.search("\n> leave\n  connection ends\n(?!(?:  connection is shut down\n)?  log .*disconnected)", played):
            yield "the log does not say that the connection was lost"
    if len(lost) > 1 and (kind, how) == ("allocate", "once"):
        yield "a lost message takes another one with it"

    # A failed thread start or receive must be logged. Without a worker, the log must not say "bridge ready".
    if not re.search(REASONS.get(kind, ""), log):
        yield "the log does not say what failed"
    if "worker thread can't be started" in log and "bridge ready" in log:
        yield "the log says that the bridge is ready, without its worker"

    if not re.search("\n  descriptors [01]\n", played):  # 1 if the log is open
        yield "descriptors are left open"


def run(*fault):
    """Plays the session. Returns the number of calls of each kind, and what is wrong."""
    try:
        played, counts = play(*fault)
    except subprocess.SubprocessError as error:
        return {}, f"{error} {str(error.stderr)[-1000:]}"
    missed = ["the call was not made"] if fault and counts[fault[0]] < int(fault[1]) else []
    return counts, "; ".join([*missed, *complaints(played, *fault[::2])])


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", maxsplit=1)[0])
    parser.add_argument("fault", nargs="*")
    parser.add_argument("--record", action="store_true")
    for option, default in {"--seed": 1, "--seconds": math.inf, "--most": sys.maxsize}.items():
        parser.add_argument(option, type=int, default=default)
    options = parser.parse_args()
    if options.record:
        SESSION.write_text(play()[0], encoding="utf-8")
        return 0
    end = time.monotonic() + options.seconds
    wrong = run()[1]
    failures = [f"without a fault: {wrong}"] if wrong else []
    counts = play("allocate", str(sys.maxsize), "once")[1]  # without the session's own faults
    failures += [f"no call of {kind} is seen" for kind, number in counts.items() if number == 0]
    faults = []
    for kind, number in {} if failures else counts.items():
        chosen = min(number, options.most)
        faults += [(kind, str(1 + i * number // chosen), how) for i in range(chosen) for how in ("once", "onwards")]
    random.Random(options.seed).shuffle(faults)
    runs = 2
    for fault in [options.fault] if options.fault else faults:
        if time.monotonic() > end:
            break
        runs += 1
        if wrong := run(*fault)[1]:
            failures.append(f"{' '.join(fault)}: {wrong}")
            print(failures[-1], file=sys.stderr)
    figures = {"runs": runs, **{f"{kind} calls": number for kind, number in counts.items()}}
    print(json.dumps({"what": "faults", "seed": options.seed, "figures": figures, "failures": failures}))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
