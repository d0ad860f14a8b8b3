"""What the programs that search for faults share: rounds that a seed draws, and a last line of JSON that tells of them."""

import argparse
import collections
import json
import random
import subprocess
import sys
import time

from stage import Stage


class Search:
    """Plays rounds with hosts and the real bridge in them, up to the first fault."""

    unit = "rounds"  # what they are called

    def __init__(self, seed):
        self.generator = random.Random(seed)
        self.stage = Stage()
        self.figures = collections.Counter({self.unit: 0})

    def play_round(self):
        """Raises AssertionError for what is not as it must be."""
        raise NotImplementedError

    def conclude(self):
        """Checks what shows after the last round only."""

    def close(self):
        self.stage.close()

    def play(self, rounds, seconds):
        """Ends after the rounds or the seconds, whichever comes first; returns the faults found."""
        ends = time.monotonic() + seconds
        try:
            while self.figures[self.unit] < rounds and time.monotonic() < ends:
                self.play_round()
                self.figures[self.unit] += 1
                if sys.stderr.isatty():
                    print(f"\r{self.figures[self.unit]} {self.unit}", end="", file=sys.stderr)
            self.conclude()
        except (AssertionError, OSError, subprocess.TimeoutExpired) as error:
            said = [host.errors[-3:] for host in self.stage.running]
            return [f"after {self.figures[self.unit]} {self.unit}: {error!r} {said}"]
        finally:
            self.close()
        return []


def main(document, **searches):
    """A program that plays one of the `searches`, the first unless another is named; `document` is its documentation."""
    first = next(iter(searches))
    parser = argparse.ArgumentParser(description=document.split("\n", maxsplit=1)[0])
    parser.add_argument("what", nargs="?", choices=searches, default=first)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument(f"--{searches[first].unit}", type=int, default=1_000_000, dest="rounds")
    options = parser.parse_args()
    search = searches[options.what](options.seed)
    failures = search.play(options.rounds, options.seconds)
    print(json.dumps({"what": options.what, "seed": options.seed, "figures": search.figures, "failures": failures}))
    sys.exit(1 if failures else 0)
