"""Plays the app byte by byte: a listening socket on the app's port."""

import json
import socket
import struct

PORT = 33942
PATIENCE = 30  # seconds within which anything comes, however busy the machine is


class ScriptedApp:
    def __init__(self):
        self.listener = socket.create_server(("127.0.0.1", PORT))
        self.listener.settimeout(PATIENCE)
        self.connection = None
        self.received = b""

    def accept(self):
        """Takes the bridge's connection; what came over an earlier one is dropped."""
        self.connection, _ = self.listener.accept()
        self.connection.settimeout(PATIENCE)
        self.received = b""

    def send(self, data):
        self.connection.sendall(data)

    def request(self, **fields):
        self.send(json.dumps(fields, separators=(",", ":")).encode() + b"\0")

    def message(self):
        """The next message, without the one 0 byte that ends it."""
        while b"\0" not in self.received:
            data = self.connection.recv(65536)
            if not data:
                raise AssertionError(f"the bridge hung up, having sent {self.received!r}")
            self.received += data
        message, _, self.received = self.received.partition(b"\0")
        return message

    def skip_until(self, wanted):
        while self.message() != wanted:
            pass

    def hang_up(self, abruptly=False):
        if abruptly:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()
        self.connection = None

    def close(self):
        if self.connection:
            self.connection.close()
        self.listener.close()
