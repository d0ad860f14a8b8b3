"""Lets a test play the app or the bridge, byte by byte."""

import collections
import json
import socket
import struct

from patience import PATIENCE

PORT = 33942


class Peer:
    """One end of a connection."""

    connection = None

    def start(self, connection):
        self.connection = connection
        self.connection.settimeout(PATIENCE)
        self.messages, self.rest = collections.deque(), b""  # received, and the start of the next message

    def message(self):
        """Waits for the next message. Returns it without the 0 byte that ends it."""
        while not self.messages:
            data = self.connection.recv(65536)
            if not data:
                raise AssertionError(f"the other end hung up, having sent {self.rest!r}")
            *whole, self.rest = (self.rest + data).split(b"\0")
            self.messages += whole
        return self.messages.popleft()

    def send(self, data):
        self.connection.sendall(data)

    def close(self):
        if self.connection:
            self.connection.close()


class ScriptedBridge(Peer):
    def __init__(self):
        self.start(socket.create_connection(("127.0.0.1", PORT), PATIENCE))


class ScriptedApp(Peer):
    """A listening socket on the app's port."""

    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", PORT))
        self.listener.settimeout(PATIENCE)

    def accept(self):
        """Waits for the bridge's connection. Discards bytes received over an earlier one."""
        self.start(self.listener.accept()[0])

    def request(self, **fields):
        self.send(json.dumps(fields, separators=(",", ":")).encode() + b"\0")

    def skip_until(self, expected):
        while self.message() != expected:
            pass

    def hang_up(self, abruptly=False):
        if abruptly:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()

    def close(self):
        super().close()
        self.listener.close()
