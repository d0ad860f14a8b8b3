"""Tests kestrune, the app's stand-in, with a scripted bridge and with the real one."""

import concurrent.futures
import contextlib
import os
import pathlib
import re
import subprocess
import tempfile
import unittest
import urllib.request

import pexpect

from patience import PATIENCE
from scripted_app import PORT, ScriptedBridge
from stage import PROGRAMS, Stage
from transcript import PANEL_PORT, RECORD, ask, replay

from app import App  # in scripts/lib, which `stage` adds to sys.path

FOLDER = pathlib.Path(__file__).resolve().parent
POST_COMMAND = f"POST /command | Host: 127.0.0.1:{PANEL_PORT} | Content-Type: application/json || "


def run(*arguments):
    return subprocess.run(PROGRAMS.command(PROGRAMS.app, *arguments), stdin=subprocess.DEVNULL, text=True,
                          encoding="utf-8", capture_output=True, timeout=2 * PATIENCE)


class AppTest(unittest.TestCase):
    def assert_result(self, result, status, *words):
        """Expects this exit status. If it is 0, stdout must contain all `words` and stderr must be empty. Otherwise
        stderr must contain the words."""
        self.assertEqual(result.returncode, status, result.stdout + result.stderr)
        for word in words:
            self.assertIn(word, result.stderr if status else result.stdout)
        self.assertTrue(status or not result.stderr, result.stderr)

    def connect(self):
        bridge = self.enterContext(contextlib.closing(ScriptedBridge()))
        self.assertEqual(bridge.message(), b'{"id":0,"type":253}', "every bridge is asked for the state")
        return bridge


class WithAScriptedBridge(AppTest):
    def test_commands_messages_and_panel_requests_have_the_recorded_results(self):
        self.maxDiff = None
        self.assertEqual(replay(), RECORD.read_text("utf-8"), "if this is right, record it again (see kestrune.txt)")

    def test_options(self):
        self.assert_result(run("--help"), 0, "--port", "panel", "expect [none]", "statusNumber", "Exit status")
        self.assert_result(run("send", "--help"), 0, "CODE", "--duration", "--no-follow", "--now")
        self.assert_result(run("send", ""), 2, "send needs a code")
        self.assert_result(run("send", "giant", "duration=1000"), 2, "or write --duration 1000")

    def test_docs_effects_md_is_up_to_date(self):
        docs = FOLDER.parents[1] / "docs"
        self.assertEqual(run("list", "--markdown").stdout, (docs / "effects.md").read_text("utf-8"),
                         "write it again: build/release/kestrune list --markdown > docs/effects.md")

    def test_connections_can_be_replaced_closed_and_refused(self):
        app = self.enterContext(App(PROGRAMS))
        self.assertTrue(app.take(PATIENCE, event="listening"))
        self.assert_result(run(), 2, f"port {PORT} is in use")
        bridge = self.connect()
        for reason in ("replaced by a newer connection", "replaced by a newer connection again: two games"):
            older, bridge = bridge, self.connect()
            self.assertEqual(older.connection.recv(1), b"", "a newer one replaces it")
            self.assertIn(reason, app.take(PATIENCE, event="disconnected")["reason"])
        app.write_line("close\necho\ndisconnect")
        self.assertEqual(bridge.message(), b'{"id":1,"type":240}')
        self.assertEqual(bridge.connection.recv(1), b"")
        self.assertTrue(app.take(PATIENCE, event="disconnected", reason="closed by the app"))
        with self.assertRaises(OSError):
            ScriptedBridge()
        app.write_line("listen")
        self.assertTrue(app.take(PATIENCE, event="listening"))
        self.connect()

    def test_the_panel_gets_a_request_before_its_answer(self):
        count = 200
        app = self.enterContext(App(PROGRAMS, "panel", "--panel-port", str(PANEL_PORT)))
        self.assertTrue(app.take(PATIENCE, event="panel"))
        bridge = self.connect()

        def answer_at_once():
            for number in range(1, count + 1):
                bridge.message()
                bridge.send(b'{"id":%d,"type":241,"status":0}\0' % number)

        with concurrent.futures.ThreadPoolExecutor() as pool:
            pool.submit(answer_at_once)
            for _ in range(count):
                self.assertEqual(ask(POST_COMMAND + '{"line":"echo"}')[0], 200)
        self.assertTrue(app.take(PATIENCE, event="echo", id=count))
        with urllib.request.urlopen(f"http://127.0.0.1:{PANEL_PORT}/events", timeout=PATIENCE) as events:
            stored = b"".join(iter(events.readline, b"event: live\n")).decode()
        shown = re.findall(r'"event":"(sent|echo)","id":(\d+)', stored)
        for number in map(str, range(1, count + 1)):
            self.assertLess(shown.index(("sent", number)), shown.index(("echo", number)))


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
        history.write_bytes(b"old\n" * 600 + b"\x1b[2J\n\xff\n")
        terminal = self.start_terminal(NO_COLOR="")
        self.play(terminal, ("", "kestrune> "))
        bridge = self.connect()
        self.play(terminal, ("", "\x1b[32mthe bridge is connected\x1b[0m"), ("sen\tgian\t", "send giant"),
                  ("\t", "gianthead"), (" dur\t5", "duration=5"), ("\r", "sent 1 (giant): start"), ("", "kestrune> "),
                  ("half", "half"))
        self.assertEqual(bridge.message(), b'{"id":1,"type":1,"code":"giant","duration":5}')
        bridge.send(b'{"id":1, "status":3,"message":"not now"}\0{"id":1, "status":0,"timeRemaining":60000}\0')
        self.play(terminal, ("", "\x1b[33manswer 1 (giant): NotApplied, not now\x1b[0m"), ("", "kestrune> half"),
                  ("", "60.0 s left"), ("\x0c", "\x1b[H\x1b[2J\r\x1b[Kkestrune> half"),
                  # Waits for the next prompt before Ctrl-D: between prompts, the terminal itself handles the keys.
                  ("\x03stop \t\r", "sent 1 (giant): stop"), ("", "kestrune> "), ("\x04", pexpect.EOF))
        self.assertEqual(history.read_bytes(), b"old\n" * 498 + b"send giant duration=5\nstop giant \n")
        self.play(self.start_terminal(), ("", "kestrune> "), ("\x1b[A", "stop giant"),
                  ("\x12dur", "(search) 'dur': send giant duration=5"), ("\r", "kestrune> send giant duration=5"),
                  ("\x03", "kestrune> "), ("\x04", pexpect.EOF))

    def test_a_problem_from_the_page_keeps_the_line_being_typed(self):
        terminal = self.start_terminal("panel", "--time", NO_COLOR="1", XDG_STATE_HOME="/dev/null")
        self.play(terminal, ("", "kestrune> "))
        self.connect()
        self.play(terminal, ("", " the bridge is connected\r\n"), ("half", "half"))
        self.assertEqual(ask("GET / | X: " + 20000 * "x")[0], 413)  # too long for the record
        self.assertEqual(ask(POST_COMMAND + '{"line":"jump"}')[0], 400)
        self.play(terminal, ("", "kestrune: unknown command 'jump'; try help\r\n\r\x1b[Kkestrune> half"))
        self.assertRegex(terminal.before, rb"\r\x1b\[K\d\d:\d\d:\d\d\.\d{3} $")
        self.play(terminal, ("\x03", "kestrune> "), ("\x03", pexpect.EOF))

    def test_a_dumb_terminal_gets_no_escape_sequences(self):
        terminal = self.start_terminal(TERM="dumb")
        self.play(terminal, ("expect none echo within=1\r", "\nas expected: none echo within=1\r\n"))
        self.assertNotIn(b"\x1b", terminal.before)


class WithTheBridge(AppTest):
    @classmethod
    def setUpClass(cls):
        stage = cls.enterClassContext(Stage())
        cls.host = stage.start_host("--still")
        stage.wait_for_log("Duskhollow game link initialized")

    def test_a_script_runs_to_its_end(self):
        self.assert_result(run("run", PROGRAMS.path_text(FOLDER / "life.txt")), 0)

    def test_send_waits_until_the_game_has_loaded(self):
        send = ("send", "giant", "--wait", "30000")
        self.host.ask("load on")
        result = run(*send, "--now")
        self.assertEqual(result.returncode, 1)
        self.assertIn("answer 1 (giant): NotApplied, effect could not be applied", result.stdout)
        self.assertNotIn("still loading", result.stdout)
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
