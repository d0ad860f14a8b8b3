#!/usr/bin/env python3
"""Searches for faults: runs stand-in hosts that load the real bridge, and a scripted app.

    searches.py life|link [--seed N] [--seconds N] [--rounds N]

life: hosts that quit, lose their input or are killed at random moments.
link: two thousand requests a second, an app that disconnects inside an answer, reconnects and unread answers.

Ends after the given seconds or rounds, whichever comes first, and prints one line of JSON. BRIDGE_BUILD names the build
folder. BRIDGE_EMULATOR names the program that starts the built programs, if they need one.
"""

import argparse
import collections
import contextlib
import itertools
import json
import pathlib
import random
import re
import select
import socket
import subprocess
import sys
import time

from patience import PATIENCE
from scripted_app import ScriptedApp
from stage import READY, Stage

ECHO = b'{"id":%d,"type":240}\0'
ECHO_REPLY = b'{"id":%d,"type":241,"status":0}'
START = b'{"id":%d,"type":1,"code":"%s","duration":%d,"viewer":"Ann {\\"}"}\0'
# Matches every message that the bridge may send in these searches.
MESSAGE = re.compile(rb'\{"id":\d+(,"type":241,"status":0|,"type":253,"state":-?\d+'
                     rb'|, "status":[0-8](, "timeRemaining":\d+)?(,"message":"[a-z ]+")?)\}')
LINE_START = rb"\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[(?:INFO|WARN|ERROR|VERB)\] "
# Matches one line of the log file. If a logged message itself ends in a line feed, a blank line follows it.
WHOLE_LINE = re.compile(LINE_START + rb"(?:(?!" + LINE_START + rb").)+\n|\n")


class Life:
    # The moments at which a host ends. "playing" is rarer, because a game takes 2 s to become ready.
    MOMENTS = 3 * ("just started", "scanning", "connecting", "in a pass") + ("playing",)
    ENDS = {"quit": lambda host: host.write_line("quit"),
            "end of input": lambda host: host.end_input(),
            "killed": lambda host: host.process.kill()}

    def __init__(self, stage, generator, figures):
        self.stage, self.random, self.figures = stage, generator, figures

    def reach(self, moment, app):
        if moment in ("connecting", "in a pass", "playing"):
            app.accept()
        if moment == "playing":
            app.skip_until(READY)
        if moment in ("in a pass", "playing"):
            app.send(b"".join(START % (number, b"giant", self.random.choice((0, 200, 60000)))
                              for number in range(1, self.random.randint(2, 60))))

    def play_round(self):
        self.stage.log.unlink(missing_ok=True)
        moment = self.MOMENTS[self.figures["rounds"] % len(self.MOMENTS)]
        end = self.random.choice(list(self.ENDS))
        options = ("--late", f"image:{self.random.randint(50, 400)}") if moment == "scanning" else ("--still",)
        with contextlib.closing(ScriptedApp()) as app, self.stage.begin_host(*options) as self.host:
            self.reach(moment, app)
            time.sleep(self.random.uniform(0, 0.1))  # end the host at most 0.1 s after `moment`
            self.ENDS[end](self.host)
            status = self.host.wait(PATIENCE)
        log = self.stage.log.read_bytes() if self.stage.log.exists() else b""
        lines = log.splitlines(keepends=True)
        self.figures[end] += 1
        self.figures["log lines"] += len(lines)
        assert end == "killed" or (status == 0 and lines), f"{moment}, {end}: exit status {status}"
        broken = [line[:200] for line in lines if not WHOLE_LINE.fullmatch(line)]
        assert not broken, f"{moment}, {end}: broken lines {broken}"


class Link:
    """Disturbs the connection between a host and an app that both keep running."""

    LARGEST_GROWTH = {"threads": 2, "descriptors": 8, "memory KiB": 4096}

    def __init__(self, stage, generator, figures):
        self.random, self.figures = generator, figures
        stage.settings.write_text("LogTcpMessages=off\nLogConnectionEvents=off")
        self.log = stage.log
        self.app = stage.enter_context(contextlib.closing(ScriptedApp()))
        for buffer in (socket.SO_SNDBUF, socket.SO_RCVBUF):  # small ones, so that they are soon full
            self.app.listener.setsockopt(socket.SOL_SOCKET, buffer, 1 << 16)
        self.host = stage.start_host("--still")
        self.app.accept()
        self.app.skip_until(READY)
        self.ids = itertools.count(1)
        self.held_at_first = None

    def requests(self, count):
        """Returns `count` effect requests as bytes, and the set of their ids."""
        ids = set(itertools.islice(self.ids, count))
        codes = (b"allfocus", b"giant", b"teapot", b"heals")
        self.figures["requests"] += count
        parts = (START % (number, self.random.choice(codes), self.random.choice((0, 50))) for number in sorted(ids))
        return b"".join(parts), ids

    def message(self):
        message = self.app.message()
        assert MESSAGE.fullmatch(message), f"not a whole message: {message[:200]!r}"
        return message

    def await_echo(self):
        number = next(self.ids)
        self.app.send(ECHO % number)
        while self.message() != ECHO_REPLY % number:
            pass

    def await_answers(self, missing):
        while missing:
            if found := re.match(rb'\{"id":(\d+), "status":', self.message()):
                missing.discard(int(found[1]))

    def held(self):
        """Returns the host process's thread count, descriptor count and memory in KiB. Under AddressSanitizer, which
        keeps freed memory, the memory is reported as 0."""
        process = pathlib.Path(f"/proc/{self.host.process.pid}")
        memory = int(re.search(r"VmRSS:\s+(\d+)", (process / "status").read_text())[1])
        if "libasan" in (process / "maps").read_text():
            memory = 0
        return len(list((process / "task").iterdir())), len(list((process / "fd").iterdir())), memory

    def reconnect(self, abruptly=False, pause=0):
        """Closes the connection and accepts the next one after `pause` seconds."""
        self.app.hang_up(abruptly)
        time.sleep(pause)
        self.app.accept()
        self.figures["reconnects"] += 1

    def leaving_inside_an_answer(self):
        number = next(self.ids)
        for size in self.random.sample(range(len(ECHO_REPLY % number) + 2), 10):
            data, _ = self.requests(2)
            self.app.send(ECHO % number + data)
            while size > 0:
                size -= len(self.app.connection.recv(size))
            self.reconnect(self.random.random() < 0.5)
            self.await_echo()

    def reconnects(self):
        self.reconnect(abruptly=True, pause=self.random.uniform(0, 0.2))
        for _ in range(5):
            self.reconnect(self.random.random() < 0.5)

    def fill(self):
        """Sends echo requests without reading until the socket is full. Returns the expected reply and how many
        replies to expect."""
        connection, number = self.app.connection, next(self.ids)
        connection.setblocking(False)
        batch, sent = 1000 * (ECHO % number), 0
        while select.select([], [connection], [], 1)[1]:
            sent += connection.send(batch[sent % len(batch):])
        connection.settimeout(PATIENCE)
        return ECHO_REPLY % number, sent // len(ECHO % number)

    def unread_for_a_while(self):
        reply, count = self.fill()
        for _ in range(count):
            while (message := self.message()) != reply:
                assert b'"type":241' not in message, f"another echo: {message!r}"
        self.figures["unread echoes"] += count
        self.reconnect()  # the last request may be cut off

    def unread_for_good(self):
        """The bridge drops the connection after 15 s in which nothing was read, and connects again."""
        self.fill()
        # Whenever the system accepts a few more bytes, the bridge's 15 s limit restarts.
        self.app.listener.settimeout(150)
        old = self.app.connection
        self.app.accept()
        self.app.listener.settimeout(PATIENCE)
        old.close()
        self.figures["dropped"] += 1

    def one_second(self):
        """Sends two thousand requests in twenty parts over a second. Waits for all answers."""
        began = time.monotonic()
        waiting = set()
        for part in range(1, 21):
            data, ids = self.requests(100)
            self.app.send(data)
            waiting |= ids
            time.sleep(max(0, began + part / 20 - time.monotonic()))
        self.await_answers(waiting)
        milliseconds = round(1000 * (time.monotonic() - began))
        self.figures["slowest second ms"] = max(self.figures["slowest second ms"], milliseconds)

    def play_round(self):
        steps = [self.one_second, self.leaving_inside_an_answer, self.reconnects, self.unread_for_a_while]
        self.random.shuffle(steps)
        if self.figures["rounds"] % 10 == 9:
            steps.append(self.unread_for_good)
        for step in steps:
            step()
            self.await_echo()
        self.check_growth()
        assert b"[Kestrune]" not in self.log.read_bytes(), "events of the connection are logged"

    def check_growth(self):
        now = self.held()
        self.held_at_first = self.held_at_first or now  # in the first round, every buffer grows to the size it needs
        for (name, largest), first, last in zip(self.LARGEST_GROWTH.items(), self.held_at_first, now):
            self.figures[f"extra {name}"] = last - first
            assert last - first <= largest, f"{name}: {first} at first, {last} at last"


def main():
    kinds = {"life": Life, "link": Link}
    parser = argparse.ArgumentParser(description=__doc__.split("\n", maxsplit=1)[0])
    parser.add_argument("what", choices=kinds)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--seconds", type=float, default=600)
    parser.add_argument("--rounds", type=int, default=1_000_000)
    options = parser.parse_args()
    figures, failures = collections.Counter(rounds=0), []
    end = time.monotonic() + options.seconds
    with Stage() as stage:
        search = kinds[options.what](stage, random.Random(options.seed), figures)
        try:
            while figures["rounds"] < options.rounds and time.monotonic() < end:
                search.play_round()
                figures["rounds"] += 1
        except (AssertionError, OSError, subprocess.TimeoutExpired) as error:
            failures.append(f"after {figures['rounds']} rounds: {error!r} {search.host.errors[-3:]}")
    print(json.dumps({"what": options.what, "seed": options.seed, "figures": figures, "failures": failures}))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
