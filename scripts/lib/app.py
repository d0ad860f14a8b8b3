"""Controls kestrune, the stand-in app: sends commands to its prompt and reads its JSON output."""

import json

from line_process import LineProcess

PORT = 33942


def matches(event, fields):
    return all(event.get(key) == value for key, value in fields.items())


def subject(event):
    """What an event is about: the connection, or the kind of event and the request's id."""
    kind = event["event"]
    return "connection" if kind.endswith("connected") else (kind, event.get("id"))


class App(LineProcess):
    def __init__(self, programs, *arguments, env=None):
        self.events = []
        self.waiting = []  # events that `take` has neither returned nor dropped
        super().__init__(programs.command(programs.app, *arguments, "--json"), env=env)

    def take_line(self, lines, line):
        super().take_line(lines, line)
        if lines is self.output:
            event = json.loads(line)
            self.events.append(event)
            self.waiting.append(event)

    def _take(self, fields):
        for index, event in enumerate(self.waiting):
            if matches(event, fields):
                later = self.waiting[index + 1:]
                self.waiting = [old for old in self.waiting[:index] if subject(old) != subject(event)] + later
                return event
        return None

    def take(self, seconds, **fields):
        """Waits for an event with these fields, removes it from `waiting` and returns it. Also removes earlier events
        with the same subject. Returns None after `seconds`."""
        return self.wait_until(lambda: self._take(fields), seconds)

    def send(self, code, **options):
        """Sends a start request. Returns its id, or None if it was not sent."""
        words = "".join(f" {key}={value}" for key, value in options.items())
        return self.do(f"send {code}{words}")

    def do(self, line, seconds=20):
        """Runs a command of the app that sends a message. Returns the message's id; None if it was not sent."""
        known = len(self.events)
        self.write_line(line)
        sent = self.wait_until(
            lambda: next((event for event in self.events[known:] if event["event"] in ("sent", "error")), None), seconds)
        return sent and sent.get("id")
