#!/usr/bin/env python3
"""Plays an app that treats the link badly, or one that asks a lot of it, with a host and the real bridge at its other end.

    link.py mixed|rate|short [--seed N] [--seconds N] [--rounds N]

mixed: bytes one by one, an app killed at any byte of an answer, half-closed connections, reconnects, requests whose
answers nobody reads. rate: two thousand requests a second. short: a little of each. Ends after the seconds or the rounds, whichever comes first,
and tells in one line of JSON what it saw. BRIDGE_BUILD names the build folder, and BRIDGE_EMULATOR what starts its
programs, if anything.
"""

import argparse
import collections
import json
import pathlib
import random
import re
import select
import socket
import sys
import time

from patience import PATIENCE
from scripted_app import ScriptedApp
from stage import READY, Stage

ECHO = b'{"id":%d,"type":240}\0'
ECHO_REPLY = b'{"id":%d,"type":241,"status":0}'
START = b'{"id":%d,"type":1,"code":"%s","duration":%d,"viewer":"Ann {\\"}"}\0'
# Everything that the bridge may send in these sessions: anything else is a message in pieces.
MESSAGE = re.compile(rb'\{"id":\d+(,"type":241,"status":0|,"type":253,"state":-?\d+'
                     rb'|, "status":[0-8](, "timeRemaining":\d+)?(,"message":"[a-z ]+")?)\}')
SEND_LIMIT = 15  # seconds for which the bridge waits for an app that does not read
PER_SECOND = 2000


class Fault(Exception):
    pass


class Link:
    def __init__(self, seed):
        self.generator = random.Random(seed)
        self.stage = Stage()
        self.stage.settings.write_text("LogTcpMessages=off\nLogConnectionEvents=off")
        self.app = ScriptedApp()
        self.host = self.stage.start_host("--still")
        self.app.accept()
        self.app.skip_until(READY)
        self.last_id = 0
        self.byte_step = 1
        self.reconnects = 20
        self.figures = collections.Counter()

    def close(self):
        self.app.close()
        self.stage.close()

    def new_id(self):
        self.last_id += 1
        return self.last_id

    def requests(self, count):
        """Requests for effects, and the ids that must be answered."""
        ids = [self.new_id() for _ in range(count)]
        codes = (b"allfocus", b"giant", b"teapot", b"heals")
        self.figures["requests"] += count
        return b"".join(START % (number, self.generator.choice(codes), self.generator.choice((0, 50))) for number in ids), ids

    def message(self):
        message = self.app.message()
        if not MESSAGE.fullmatch(message):
            raise Fault(f"not a whole message: {message[:200]!r}")
        return message

    def await_echo(self):
        """Returns when an echo has come back; what comes before it, to earlier requests, must be whole."""
        number = self.new_id()
        self.app.send(ECHO % number)
        while self.message() != ECHO_REPLY % number:
            pass

    def await_answers(self, ids):
        missing = set(ids)
        while missing:
            found = re.match(rb'\{"id":(\d+), "status":', self.message())
            if found:
                missing.discard(int(found[1]))

    def reconnect(self, abruptly):
        self.app.hang_up(abruptly)
        self.app.accept()
        self.figures["reconnects"] += 1

    # The ways to treat the link badly.

    def byte_by_byte(self):
        data, ids = self.requests(3)
        for byte in data:
            self.app.send(bytes([byte]))
        self.await_answers(ids)

    def killed_within_an_answer(self):
        """An app that dies at each byte of what it is told, one after the other."""
        reply = ECHO_REPLY % self.last_id
        for size in range(0, len(reply) + 2, self.byte_step):
            data, _ = self.requests(2)
            self.app.send(ECHO % self.new_id() + data)
            while size > 0:
                size -= len(self.app.connection.recv(size))
            self.reconnect(abruptly=self.generator.random() < 0.5)
            self.await_echo()

    def half_closed(self):
        """An app that sends nothing more but would go on reading is told of the end, and another takes its place."""
        self.app.connection.shutdown(socket.SHUT_WR)
        while self.app.connection.recv(65536):
            pass
        self.reconnect(abruptly=False)

    def not_taken(self):
        """A connection that the app is slow to take: what is sent meanwhile waits."""
        self.app.hang_up(abruptly=True)
        time.sleep(self.generator.uniform(0, 0.2))
        self.app.accept()
        self.figures["reconnects"] += 1

    def many_reconnects(self):
        for _ in range(self.reconnects):
            self.reconnect(abruptly=self.generator.random() < 0.5)

    def fill(self):
        """Sends requests for echoes, and reads no answer, until nothing more is taken."""
        connection = self.app.connection
        connection.setblocking(False)
        number, sent = self.last_id, 0
        batch = b"".join(ECHO % (number + 1) for _ in range(1000))
        self.last_id += 1
        while select.select([], [connection], [], 1)[1]:
            sent += connection.send(batch[sent % len(batch):])
        connection.settimeout(PATIENCE)
        return number + 1, sent // (len(batch) // 1000)

    def unread_for_a_while(self):
        """Every answer is there once the app reads again."""
        number, count = self.fill()
        for _ in range(count):
            while (message := self.message()) != ECHO_REPLY % number:
                if b'"type":241' in message:
                    raise Fault(f"another echo: {message!r}")
        self.figures["echoes that waited"] += count
        self.reconnect(abruptly=False)  # the last request may be cut off

    def unread_for_good(self):
        """The bridge gives the connection up, and effects go on in time."""
        self.fill()
        began = time.monotonic()
        # The system takes some bytes more now and then before it takes none, and every one begins the wait anew.
        self.app.listener.settimeout(10 * SEND_LIMIT)
        old = self.app.connection
        self.app.accept()
        self.app.listener.settimeout(PATIENCE)
        old.close()
        self.figures["given up"] += 1
        self.figures["longest wait s"] = max(self.figures["longest wait s"], round(time.monotonic() - began))

    WAYS = (byte_by_byte, killed_within_an_answer, half_closed, not_taken, many_reconnects, unread_for_a_while)

    def mixed_round(self):
        for way in self.generator.sample(self.WAYS, len(self.WAYS)):
            way(self)
            self.await_echo()
        if self.figures["rounds"] % 10 == 9:
            self.unread_for_good()
            self.await_echo()

    # A lot to do.

    def rate_round(self):
        """One second's requests in twenty parts, and their answers, which must have come when the next round begins."""
        began = time.monotonic()
        parts = 20
        waiting = set()
        for part in range(parts):
            data, ids = self.requests(PER_SECOND // parts)
            self.app.send(data)
            waiting.update(ids)
            rest = began + (part + 1) / parts - time.monotonic()
            if rest > 0:
                time.sleep(rest)
        self.await_answers(waiting)
        self.figures["slowest second ms"] = max(self.figures["slowest second ms"], round(1000 * (time.monotonic() - began)))

    def short_round(self):
        self.byte_step, self.reconnects = 8, 4
        for way in (*self.WAYS[:-1], type(self).rate_round):
            way(self)
            self.await_echo()

    # What the host holds.

    def held(self):
        """Threads, descriptors and KiB of memory of the host's process."""
        process = pathlib.Path(f"/proc/{self.host.process.pid}")
        memory = int(re.search(r"VmRSS:\s+(\d+)", (process / "status").read_text())[1])
        return len(list((process / "task").iterdir())), len(list((process / "fd").iterdir())), memory


LARGEST_GROWTH = {"threads": 2, "descriptors": 8, "memory KiB": 4096}


def play(what, seed, seconds, rounds):
    """Figures, and the faults found."""
    link = Link(seed)
    failures = []
    ends = time.monotonic() + seconds
    play_round = {"mixed": link.mixed_round, "rate": link.rate_round, "short": link.short_round}[what]
    before = None
    try:
        while link.figures["rounds"] < rounds and time.monotonic() < ends:
            play_round()
            link.figures["rounds"] += 1
            before = before or link.held()  # the first round has every buffer grow to what it needs
            if sys.stderr.isatty():
                print(f"\r{link.figures['rounds']} rounds", end="", file=sys.stderr)
        link.await_echo()
        for (name, largest), first, last in zip(LARGEST_GROWTH.items(), before, link.held()):
            link.figures[f"{name} more"] = last - first
            if last - first > largest:
                failures.append(f"{name}: {first} at first, {last} at last")
    except (OSError, AssertionError, Fault) as error:
        failures.append(f"round {link.figures['rounds']}: {error!r} {link.host.errors[-3:]}")
    finally:
        link.close()
    return dict(link.figures), failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n", maxsplit=1)[0])
    parser.add_argument("what", choices=("mixed", "rate", "short"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--rounds", type=int, default=1_000_000)
    options = parser.parse_args()
    figures, failures = play(options.what, options.seed, options.seconds, options.rounds)
    print(json.dumps({"what": f"link {options.what}", "seed": options.seed, "figures": figures, "failures": failures}))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
