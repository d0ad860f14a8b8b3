"""Plays the cases of kestrune.txt, whose first lines explain them. Run as a program, it records them again."""

import http.client
import itertools
import pathlib
import re
import shlex
import tempfile

from pexpect.popen_spawn import PopenSpawn

from patience import PATIENCE
from scripted_app import ScriptedBridge
from stage import PROGRAMS

RECORD = pathlib.Path(__file__).with_name("kestrune.txt")
PANEL_PORT = 33943
TIMES = re.compile(r'"(at|timeLeft)":("\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z"|\d+)')
END = "end of the step"


def ask(request):
    """Sends a request to the panel, in the form that kestrune.txt uses. Returns the reply's status and text."""
    head, _, body = request.partition(" || ")
    line, *fields = head.split(" | ")
    connection = http.client.HTTPConnection("127.0.0.1", PANEL_PORT, timeout=PATIENCE)
    connection.putrequest(*line.split(), skip_host=True)
    for field in [*fields, f"Content-Length: {len(body)}"] if body else fields:
        connection.putheader(*field.split(": "))
    connection.endheaders(body.encode())
    reply = connection.getresponse()
    return reply.status, reply.read().decode()


def indented(output):
    return [f"  {line}".rstrip() for line in TIMES.sub(r'"\1":TIME', output).splitlines()]


class Player:
    """Plays the input lines of a case. Each method yields its lines and what the app then shows."""

    def __init__(self, app):
        self.app = app
        self.bridge = None

    def connect(self, lines):
        yield from lines
        if self.bridge:
            self.bridge.close()
            yield from indented(self.app.readline())
        self.bridge = ScriptedBridge()
        yield from indented(self.app.readline())

    def receive(self, lines):
        data = "".join(line[2:] + "\0" for line in lines).encode()
        # The first piece ends inside a message. The second one has the rest and all other messages.
        self.bridge.send(data[:9])
        self.bridge.send(data[9:])
        yield from lines
        for _ in lines:
            yield from indented(self.app.readline())

    def type(self, lines):
        for line in lines:
            yield line
            self.app.sendline(line[2:])
            if self.bridge:
                self.app.sendline(f"raw {END}")
                self.app.expect(f"[^\n]*{END}[^\n]*\n")
                yield from indented(self.app.before)
                yield from (f"-> {message.decode()}" for message in iter(self.bridge.message, END.encode()))

    def request(self, lines):
        for line in lines:
            status, text = ask(line[2:])
            yield from [line, f"  {status} {text.splitlines()[0]}"]


ACTIONS = {"=": Player.connect, "<": Player.receive, ">": Player.type, "@": Player.request}


def play(case):
    """Yields the input lines of a case, each followed by its result."""
    lines = case.splitlines()
    (arguments,) = (shlex.split(line)[2:] for line in lines if line.startswith("$"))
    with tempfile.TemporaryDirectory() as folder:
        script = [line[2:] for line in lines if line.startswith("| ")]
        pathlib.Path(folder, "script.txt").write_text("\n".join(script))
        app = PopenSpawn(PROGRAMS.command(PROGRAMS.app, *arguments), PATIENCE, encoding="utf-8", cwd=folder)
        player = Player(app)
        yield from (line for line in lines if line.startswith(("#", "$", "|")))
        with app.proc:  # closes its pipes
            if re.search("^[=@]", case, re.MULTILINE):
                for _ in range(2 if "panel" in arguments else 1):  # then the app takes connections
                    yield from indented(app.readline())
            for mark, group in itertools.groupby(lines, lambda line: line[:1]):
                if mark in ACTIONS:
                    yield from ACTIONS[mark](player, list(group))
            app.sendeof()
            yield from indented(app.read())
            yield f"  exit status {app.wait()}"
        if player.bridge:
            player.bridge.close()


def replay():
    cases = re.split(r"\n\n(?=[#$])", RECORD.read_text("utf-8"))
    return "\n\n".join("\n".join(play(case)) for case in cases) + "\n"


if __name__ == "__main__":
    RECORD.write_text(replay(), "utf-8")
