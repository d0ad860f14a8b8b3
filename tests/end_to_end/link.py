#!/usr/bin/env python3
"""Plays an app that treats the link badly, or one that asks a lot of it, with a host and the real bridge at its other end.

    link.py mixed|rate [--seed N] [--seconds N] [--rounds N]

mixed: bytes one by one, an app killed at any byte of an answer, half-closed connections, reconnects, requests whose
answers nobody reads. rate: two thousand requests a second. Ends after the seconds or the rounds, whichever comes first,
and tells in one line of JSON what it saw. BRIDGE_BUILD names the build folder, and BRIDGE_EMULATOR what starts its
programs, if anything.
"""

import itertools
import pathlib
import re
import select
import socket
import time

import search
from patience import PATIENCE
from scripted_app import ScriptedApp
from stage import READY

ECHO = b'{"id":%d,"type":240}\0'
ECHO_REPLY = b'{"id":%d,"type":241,"status":0}'
START = b'{"id":%d,"type":1,"code":"%s","duration":%d,"viewer":"Ann {\\"}"}\0'
# Everything that the bridge may send in these sessions: anything else is a message in pieces.
MESSAGE = re.compile(rb'\{"id":\d+(,"type":241,"status":0|,"type":253,"state":-?\d+'
                     rb'|, "status":[0-8](, "timeRemaining":\d+)?(,"message":"[a-z ]+")?)\}')
SEND_LIMIT = 15  # seconds for which the bridge waits for an app that does not read
PER_SECOND = 2000
LARGEST_GROWTH = {"threads": 2, "descriptors": 8, "memory KiB": 4096}


class Link(search.Search):
    """A host and an app that stay, whatever becomes of their connection."""

    def __init__(self, seed):
        super().__init__(seed)
        self.stage.settings.write_text("LogTcpMessages=off\nLogConnectionEvents=off")
        self.app = ScriptedApp()
        # AddressSanitizer keeps what is freed, which would look like growth.
        self.host = self.stage.start_host("--still", env={"ASAN_OPTIONS": "quarantine_size_mb=1"})
        self.app.accept()
        self.app.skip_until(READY)
        self.ids = itertools.count(1)
        self.held_at_first = None

    def close(self):
        self.app.close()
        super().close()

    def requests(self, count):
        """Requests for effects, and the ids that must be answered."""
        ids = [next(self.ids) for _ in range(count)]
        codes = (b"allfocus", b"giant", b"teapot", b"heals")
        self.figures["requests"] += count
        return b"".join(START % (number, self.generator.choice(codes), self.generator.choice((0, 50))) for number in ids), ids

    def message(self):
        message = self.app.message()
        assert MESSAGE.fullmatch(message), f"not a whole message: {message[:200]!r}"
        return message

    def await_echo(self):
        """Returns when an echo has come back; what comes before it, to earlier requests, must be whole."""
        number = next(self.ids)
        self.app.send(ECHO % number)
        while self.message() != ECHO_REPLY % number:
            pass

    def await_answers(self, ids):
        missing = set(ids)
        while missing:
            found = re.match(rb'\{"id":(\d+), "status":', self.message())
            if found:
                missing.discard(int(found[1]))

    def held(self):
        """Threads, descriptors and KiB of memory of the host's process."""
        process = pathlib.Path(f"/proc/{self.host.process.pid}")
        memory = int(re.search(r"VmRSS:\s+(\d+)", (process / "status").read_text())[1])
        return len(list((process / "task").iterdir())), len(list((process / "fd").iterdir())), memory

    def play_round(self):
        self.use()
        # The first round has every buffer grow to what it needs.
        self.held_at_first = self.held_at_first or self.held()

    def use(self):
        raise NotImplementedError

    def conclude(self):
        self.await_echo()
        for (name, largest), first, last in zip(LARGEST_GROWTH.items(), self.held_at_first, self.held()):
            self.figures[f"{name} more"] = last - first
            assert last - first <= largest, f"{name}: {first} at first, {last} at last"


class Mixed(Link):
    def reconnect(self, abruptly, pause=0):
        """`pause`: seconds for which the app does not take the next connection, so that what is sent meanwhile waits."""
        self.app.hang_up(abruptly)
        time.sleep(pause)
        self.app.accept()
        self.figures["reconnects"] += 1

    def byte_by_byte(self):
        data, ids = self.requests(3)
        for byte in data:
            self.app.send(bytes([byte]))
        self.await_answers(ids)

    def killed_within_an_answer(self):
        """An app that dies at each byte of what it is told, one after the other."""
        number = next(self.ids)
        for size in range(len(ECHO_REPLY % number) + 2):
            data, _ = self.requests(2)
            self.app.send(ECHO % number + data)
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
        self.reconnect(abruptly=True, pause=self.generator.uniform(0, 0.2))

    def many_reconnects(self):
        for _ in range(20):
            self.reconnect(abruptly=self.generator.random() < 0.5)

    def fill(self):
        """Sends requests for one echo, and reads no answer, until nothing more is taken: the reply to expect, and how
        often."""
        connection, number = self.app.connection, next(self.ids)
        connection.setblocking(False)
        batch, sent = 1000 * (ECHO % number), 0
        while select.select([], [connection], [], 1)[1]:
            sent += connection.send(batch[sent % len(batch):])
        connection.settimeout(PATIENCE)
        return ECHO_REPLY % number, sent // len(ECHO % number)

    def unread_for_a_while(self):
        """Every answer is there once the app reads again."""
        reply, count = self.fill()
        for _ in range(count):
            while (message := self.message()) != reply:
                assert b'"type":241' not in message, f"another echo: {message!r}"
        self.figures["echoes that waited"] += count
        self.reconnect(abruptly=False)  # the last request may be cut off

    def unread_for_good(self):
        """The bridge gives the connection up, and effects go on in time."""
        self.fill()
        # The system takes some bytes more now and then before it takes none, and every one begins the wait anew.
        self.app.listener.settimeout(10 * SEND_LIMIT)
        old = self.app.connection
        self.app.accept()
        self.app.listener.settimeout(PATIENCE)
        old.close()
        self.figures["given up"] += 1

    WAYS = (byte_by_byte, killed_within_an_answer, half_closed, not_taken, many_reconnects, unread_for_a_while)

    def use(self):
        ways = self.generator.sample(self.WAYS, len(self.WAYS))
        if self.figures["rounds"] % 10 == 9:
            ways.append(Mixed.unread_for_good)
        for way in ways:
            way(self)
            self.await_echo()


class Rate(Link):
    def use(self):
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


if __name__ == "__main__":
    search.main(__doc__, mixed=Mixed, rate=Rate)
