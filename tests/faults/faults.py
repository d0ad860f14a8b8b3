#!/usr/bin/env python3
"""Repeats a session of the bridge. In each run a different call fails, either once or from then on.

    faults.py [--seed N] [--seconds N] [--most N]

Each run is a separate process and makes the same calls up to the one that fails. --most N tries at most N calls of
each kind. --seconds N stops after N seconds and tries the calls in an order that depends on the seed. Prints one line
of JSON. BRIDGE_BUILD names the build folder. To repeat a run:

    BUILD/tests/faults/programs/faults KIND NUMBER once|onwards
"""

import argparse
import json
import os
import pathlib
import random
import subprocess
import sys
import time

PROGRAM = pathlib.Path(os.environ["BRIDGE_BUILD"]) / "tests/faults/programs/faults"


def run(*fault):
    """Runs one session. Returns the number of calls of each kind, and the complaints."""
    try:
        done = subprocess.run([PROGRAM, *fault], capture_output=True, text=True, timeout=60, check=False)
    except subprocess.TimeoutExpired:
        return {}, "it hangs"
    if done.returncode != 0:
        return {}, f"it ends with status {done.returncode}: {done.stderr[-1000:].strip()}"
    counts = {kind: int(number) for kind, number in (word.split("=") for word in done.stdout.splitlines()[0].split())}
    return counts, "the call was not made" if fault and counts[fault[0]] < int(fault[1]) else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", maxsplit=1)[0])
    for option in ("--seed", "--seconds", "--most"):
        parser.add_argument(option, type=int)
    options = parser.parse_args()
    end = time.monotonic() + (options.seconds or float("inf"))
    counts, complaints = run()
    failures = [f"without a fault: {complaints}"] if complaints else []
    if run()[0] != counts:
        failures.append("two runs make different calls")
    failures += [f"no call of {kind} is seen" for kind, number in counts.items() if number == 0]
    faults = []
    for kind, number in {} if failures else counts.items():
        chosen = min(number, options.most or number)
        faults += [(kind, str(1 + i * number // chosen), how) for i in range(chosen) for how in ("once", "onwards")]
    if options.seconds:
        random.Random(options.seed).shuffle(faults)
    runs = 2
    for fault in faults:
        if time.monotonic() > end:
            break
        runs += 1
        if wrong := run(*fault)[1]:
            failures.append(f"{' '.join(fault)}: {wrong}")
            print(failures[-1], file=sys.stderr)
    figures = {"runs": runs, **{f"{kind} calls": number for kind, number in counts.items()}}
    print(json.dumps({"what": "faults", "seed": options.seed or 1, "figures": figures, "failures": failures}))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
