"""Tests kestrune, the app's stand-in, with a scripted bridge and with the real one."""

import http.client
import json
import os
import pathlib
import socket
import subprocess
import tempfile
import unittest

import pexpect

from patience import PATIENCE
from scripted_app import PORT, ScriptedBridge
from stage import PROGRAMS, Stage

from app import App  # in scripts/lib, which `stage` adds to sys.path

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]
JSON = "Content-Type: application/json"


def run(*arguments, commands=""):
    return subprocess.run(PROGRAMS.command(PROGRAMS.app, *arguments), input=commands, text=True, encoding="utf-8",
                          capture_output=True, timeout=2 * PATIENCE)


def run_script(*lines, options=()):
    with tempfile.TemporaryDirectory() as folder:
        script = pathlib.Path(folder) / "script.txt"
        script.write_text("\n".join(lines))
        return run("run", *options, PROGRAMS.path_text(script))


class AppTest(unittest.TestCase):
    def assert_result(self, result, status, *words):
        """Expects this exit status. If it is 0, stdout must contain all `words` and stderr must be empty. Otherwise
        stderr must contain the words."""
        self.assertEqual(result.returncode, status, result.stdout + result.stderr)
        for word in words:
            self.assertIn(word, result.stderr if status else result.stdout)
        self.assertTrue(status or not result.stderr, result.stderr)

    def start(self, *arguments):
        self.app = self.enterContext(App(PROGRAMS, *arguments))
        self.assertTrue(self.app.take(PATIENCE, event="listening"))

    def connect(self):
        bridge = ScriptedBridge()
        self.addCleanup(bridge.close)
        self.assertEqual(bridge.message(), b'{"id":0,"type":253}', "every bridge is asked for the state")
        return bridge


class CommandLine(AppTest):
    def test_options_and_commands(self):
        for arguments, commands, status, *words in (
                (("--help",), "", 0, "--port", "panel", "expect [none]", "statusNumber", "Exit status"),
                (("send", "--help"), "", 0, "CODE", "--duration", "--no-follow", "--now"),
                (("send", ""), "", 2, "send needs a code"),
                (("send", "giant", "duration=1000"), "", 2, "or write --duration 1000"),
                (("run", "."), "", 2, "can't read .: it is a folder"),
                ((), "help\nquit\ndance\n", 0, "send CODE", "running"),
                ((), "help skin_teal\nhelp giant\nhelp expect", 0, "green blue red", "send skin_green", "within=MS"),
                ((), "send giant", 1, "not connected"),
                (("send", "giant", "--wait", "100"), "", 2, "no bridge has connected"),
                ((), "expect none connected within=10\n# all is quiet\n", 0, "as expected: none")):
            with self.subTest(arguments=arguments, commands=commands):
                self.assert_result(run(*arguments, commands=commands), status, *words)
        with socket.create_server(("127.0.0.1", PORT)):
            self.assert_result(run(), 2, f"port {PORT} is in use")

    def test_a_script_can_be_checked_without_running_it(self):
        for lines, status, *words in (
                (("# fine", "send teapot id=7", "wait 60000", "quit", "dance"), 0, "script.txt: 4 lines"),
                (("jump", "stop 0", "send", "wait x", 'raw "', 'send "a', "expect id=x"), 2, "txt:1: unknown",
                 "txt:2: an id", "txt:3: usage", "txt:4: wait", "txt:6: a quote", "txt:7: expect"),
                (("",), 2, "has no lines")):
            with self.subTest(lines=lines):
                self.assert_result(run_script(*lines, options=["--check"]), status, *words)
        self.assert_result(run_script("wait 0", "wait x", "dance"), 2, "stopped at line 2 of")

    def test_docs_effects_md_is_up_to_date(self):
        self.assertEqual(run("list", "--markdown").stdout, (REPOSITORY / "docs" / "effects.md").read_text("utf-8"),
                         "write it again: build/release/kestrune list --markdown > docs/effects.md")


class Wire(AppTest):
    def setUp(self):
        self.start()
        self.bridge = self.connect()

    def test_requests_have_the_right_keys_and_ids(self):
        for command, expected in (
                ("send giant duration=1500 quantity=2 viewer=\"A \\\"n\\\" n\"",
                 rb'{"id":1,"type":1,"code":"giant","duration":1500,"quantity":2,"viewer":"A \"n\" n"}'),
                ("send heals id=40 duration=-5", b'{"id":40,"type":1,"code":"heals","duration":-5}'),
                ("stop giant", b'{"id":1,"type":2,"code":"giant"}'),
                ("stop 40", b'{"id":40,"type":2,"code":"heals"}'),
                ("stop 99", b'{"id":99,"type":2}'),
                ("send giant duration=0", b'{"id":41,"type":1,"code":"giant","duration":0}'),
                ("send gian", b'{"id":42,"type":1,"code":"gian"}'),
                ("send giant", b'{"id":43,"type":1,"code":"giant","duration":30000}'),
                ("state", b'{"id":44,"type":253}'),
                ("raw  {\"type\": \"quoted} ", b'{"type": "quoted} ')):
            with self.subTest(command=command):
                self.app.write_line(command)
                self.assertEqual(self.bridge.message(), expected)
        for message in ("giant is sent without a duration: it lasts until 'stop giant'", "did you mean giant?"):
            self.assertTrue(self.app.take(PATIENCE, event="warning", message=message))

    def test_messages_are_reported_however_they_are_split(self):
        self.app.do("send giant")
        messages = (b'{"id":1, "status":0, "timeRemaining":5000000}\0{"id":2, "status":3,"message":"no \\"way\\""}\0'
                    b'{"id":0,"type":253,"state":-9}\0{"id":4,"type":241,"status":0}\0\xff\x1b[2J\0{"id":-1}\0')
        expected = [{"event": "answer", "id": 1, "status": "Success", "statusNumber": 0, "code": "giant",
                     "timeRemaining": 5000000},
                    {"event": "answer", "id": 2, "status": "NotApplied", "statusNumber": 3, "message": 'no "way"'},
                    {"event": "state", "state": "SafeArea", "stateNumber": -9, "requestId": 0},
                    {"event": "echo", "id": 4},
                    {"event": "unreadable", "text": "\ufffd\x1b[2J"},
                    {"event": "unreadable", "text": '{"id":-1}'}]
        for size in (1, len(messages)):
            known = len(self.app.events)
            for start in range(0, len(messages), size):
                self.bridge.send(messages[start:start + size])
            self.assertTrue(self.app.take(PATIENCE, text='{"id":-1}'))
            for event, fields in zip(self.app.events[known:], expected, strict=True):
                self.assertRegex(event["at"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")
                self.assertEqual(event, fields | {"at": event["at"]})
        # An unmet expectation lists the last five messages. `expect id=7` first waits until all of them have arrived.
        self.bridge.send(b'{"id":7,"status":0}\0')
        self.app.write_line("running\nexpect id=7\nexpect id=3 within=1")
        self.assertEqual(self.app.take(PATIENCE, event="unmet")["came"], expected[1:])
        effect = self.app.take(PATIENCE, event="running")["effects"][0]
        self.assertTrue(4e6 < effect["timeLeft"] <= 5e6)

    def test_connections_can_be_replaced_closed_and_refused(self):
        for reason in ("replaced by a newer connection", "replaced by a newer connection again: two games"):
            older, self.bridge = self.bridge, self.connect()
            self.assertEqual(older.connection.recv(1), b"", "a newer one replaces it")
            self.assertIn(reason, self.app.take(PATIENCE, event="disconnected")["reason"])
        self.app.write_line("close\necho\ndisconnect")
        self.assertEqual(self.bridge.message(), b'{"id":1,"type":240}')
        self.assertEqual(self.bridge.connection.recv(1), b"")
        self.assertTrue(self.app.take(PATIENCE, event="disconnected", reason="closed by the app"))
        with self.assertRaises(OSError):
            ScriptedBridge()
        self.app.write_line("listen")
        self.assertTrue(self.app.take(PATIENCE, event="listening"))
        self.connect()


@unittest.skipIf(PROGRAMS.is_windows, "Wine's console is no terminal of ours to type at")
class AtATerminal(AppTest):
    def setUp(self):
        self.state = self.enterContext(tempfile.TemporaryDirectory())

    def start_terminal(self, *arguments, **environment):
        environment = {**os.environ, "TERM": "xterm", "XDG_STATE_HOME": self.state, **environment}
        terminal = self.enterContext(pexpect.spawn(str(PROGRAMS.app), [*arguments], timeout=PATIENCE, env=environment))
        terminal.delaybeforesend = None
        return terminal

    def play(self, terminal, *exchanges):
        for keys, shown in exchanges:
            terminal.send(keys)
            terminal.expect_exact(shown)

    def test_lines_can_be_edited_completed_and_repeated(self):
        history = pathlib.Path(self.state) / "kestrune" / "history"
        history.parent.mkdir()
        history.write_bytes(b"\x1b[2J\n\xff\n" + b"old\n" * 600)
        terminal = self.start_terminal(NO_COLOR="")
        self.play(terminal, ("", "kestrune> "))
        bridge = self.connect()
        self.play(terminal, ("", "\x1b[32mthe bridge is connected\x1b[0m"), ("sen\tgian\t", "send giant"),
                  ("\t", "gianthead"), (" dur\t5", "duration=5"),
                  ("\r", "sent 1 (giant): start"), ("", "kestrune> "), ("half", "half"))
        self.assertEqual(bridge.message(), b'{"id":1,"type":1,"code":"giant","duration":5}')
        bridge.send(b'{"id":1, "status":3,"message":"not now"}\0{"id":1, "status":0,"timeRemaining":60000}\0')
        self.play(terminal, ("", "\x1b[33manswer 1 (giant): NotApplied, not now\x1b[0m"), ("", "kestrune> half"),
                  ("", "60.0 s left"), ("\x0c", "\x1b[H\x1b[2J\r\x1b[Kkestrune> half"),
                  # Waits for the next prompt before Ctrl-D: between prompts, the terminal itself handles the keys.
                  ("\x03stop \t\r", "sent 1 (giant): stop"), ("", "kestrune> "), ("\x04", "\n"))
        self.assertEqual(history.read_bytes(), b"old\n" * 498 + b"send giant duration=5\nstop giant \n")
        self.play(self.start_terminal(), ("", "kestrune> "), ("\x1b[A", "stop giant"),
                  ("\x12dur", "(search) 'dur': send giant duration=5"), ("\r", "kestrune> send giant duration=5"),
                  ("\x03", "kestrune> "), ("\x04", "\n"))

    def test_a_problem_from_the_page_keeps_the_line_being_typed(self):
        terminal = self.start_terminal("panel", "--panel-port", "0", "--time", NO_COLOR="1", XDG_STATE_HOME="/dev/null")
        self.play(terminal, ("", "http://127.0.0.1:"), ("", "kestrune> "))
        port = int(terminal.before.partition(b"/")[0])
        self.play(terminal, ("half", "half"))
        self.assertEqual(command(port, '{"line":"jump"}')[0], 400)
        self.play(terminal, ("", "kestrune: unknown command 'jump'; try help\r\n\r\x1b[Kkestrune> half"))
        self.assertRegex(terminal.before, rb"\r\x1b\[K\d\d:\d\d:\d\d\.\d{3} $")
        self.play(terminal, ("\x03", "kestrune> "), ("\x03", "\n"))

    def test_a_dumb_terminal_gets_no_escape_sequences(self):
        terminal = self.start_terminal(TERM="dumb")
        self.play(terminal, ("expect none echo within=1\r", "\nas expected: none echo within=1\r\n"))


def ask(port, *lines, body=""):
    """Sends an HTTP request, with HOST and PORT replaced by the panel's. Returns the reply's status and text."""
    text = "\r\n".join((*lines, "", body)).replace("HOST", "127.0.0.1:PORT").replace("PORT", str(port))
    with socket.create_connection(("127.0.0.1", port), PATIENCE) as connection:
        connection.sendall(text.encode())
        reply = http.client.HTTPResponse(connection)
        reply.begin()
        return reply.status, reply.read().decode()


def command(port, body):
    return ask(port, "POST /command HTTP/1.1", "Host: HOST", JSON, f"Content-Length: {len(body)}", body=body)


class Panel(AppTest):
    def setUp(self):
        self.start("panel", "--panel-port", "0")
        self.port = int(self.app.take(PATIENCE, event="panel")["address"].strip("/").rpartition(":")[2])

    def test_only_the_page_and_json_commands_are_accepted(self):
        get, post = "GET / HTTP/1.1", "POST /command HTTP/1.1"
        for status, reason, *lines in (
                (200, "<!doctype html>", get, "hOSt: HOST"),
                (200, "", get, "Host: localhost:PORT", "Origin: http://localhost:PORT"),
                (403, "Host", get, "Host: 127.0.0.1:1"),
                (403, "Host", "GET /events HTTP/1.1", "Host: HOST.evil.example"),
                (403, "Host", get, "Host: HOST", "Host: me.example:PORT"),
                (403, "Origin", get, "Host: HOST", "Origin: http://127.0.0.1:1"),
                (403, "Origin", get, "Host: HOST", "Origin: https://HOST"),
                (403, "Origin", get, "Host: HOST", "Origin: http://HOST", "Origin: http://HOST"),
                (415, "application/json", post, "Host: HOST", JSON + "x"),
                (405, "GET", "POST / HTTP/1.1", "Host: HOST", JSON + "; charset=utf-8"),
                (404, "nothing", "GET /../main.cpp HTTP/1.1", "Host: HOST"),
                (413, "too long", post, "Content-Length: 65537"),
                (413, "too long", get, "Host: HOST", "X: " + 20000 * "x")):
            with self.subTest(lines=lines):
                reply = ask(self.port, *lines)
                self.assertEqual((reply[0], reason in reply[1]), (status, True), reply)

    def test_commands_run_and_report_problems(self):
        for body, status, problem in (
                ('{"line":"jump"}', 400, "unknown command"), ('{"line":"send giant"}', 409, "not connected"),
                ('{"line":"wait 100000"}', 400, "for scripts"), ('{"line":"quit"}', 400, "only for the prompt"),
                ("[]", 400, "line"), ('{"line":1}', 400, "line"), ('{"line":"state"', 400, "line")):
            with self.subTest(body=body):
                reply = command(self.port, body)
                self.assertEqual((reply[0], problem in json.loads(reply[1])["problem"]), (status, True), reply)
        bridge = self.connect()
        self.assertTrue(self.app.take(PATIENCE, event="connected"))
        self.assertEqual(command(self.port, '{"line":"echo"}'), (200, '{"ok":true,"id":1}'))
        self.app.write_line("echo\nexit")
        for number in (1, 2):
            self.assertEqual(bridge.message(), b'{"id":%d,"type":240}' % number)
        self.assertEqual(self.app.wait(PATIENCE), 0)


class WithTheBridge(AppTest):
    @classmethod
    def setUpClass(cls):
        stage = Stage()
        cls.addClassCleanup(stage.close)
        cls.host = stage.start_host("--still")
        stage.wait_for_log("Duskhollow game link initialized")

    def test_a_script_runs_to_its_end_or_its_first_failure(self):
        start = "expect connected within=30000"
        self.assert_result(run_script(
            start, "# a whole life", "expect state=Ready within=30000", "send giant duration=500 viewer=\"Ann B\"",
            "expect id=1 status=Success timeRemaining=500", "expect id=1 status=Finished", "send teapot",
            "expect id=2 status=1 message=\"unknown effect\"", "echo", "expect echo id=3", "state",
            "expect state=Ready id=4", "disconnect", "expect disconnected", start), 0)
        result = run_script(start, "expect none state=Ready", "dance")
        self.assert_result(result, 1, "stopped at line 2 of")
        self.assertIn("received: the game is Ready", result.stdout)

    def test_send_waits_until_the_game_has_loaded(self):
        send = ("send", "giant", "--wait", "30000")
        self.host.ask("load on")
        result = run(*send, "--now")
        self.assertEqual(result.returncode, 1)
        self.assertIn("answer 1 (giant): NotApplied, effect could not be applied", result.stdout)
        with App(PROGRAMS, *send, "--duration", "400", "--viewer", "Ann", "--id", "12") as app:
            self.assertTrue(app.take(PATIENCE, event="state", state="Loading"))
            self.host.ask("load off")
            self.assertTrue(app.take(PATIENCE, event="sent", id=12, viewer="Ann"))
            self.assertTrue(app.take(PATIENCE, event="answer", id=12, status="Success"))
            self.assertTrue(app.take(PATIENCE, event="answer", id=12, status="Finished"))
            self.assertEqual(app.wait(PATIENCE), 0)
        self.assert_result(run(*send, "--duration", "60000", "--no-follow"), 0, "60.0 s left")


if __name__ == "__main__":
    unittest.main()
