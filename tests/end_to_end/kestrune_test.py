"""The app's stand-in, against a scripted bridge and against the real one."""

import http.client
import json
import pathlib
import re
import socket
import subprocess
import unittest

from patience import PATIENCE, wait_until
from scripted_app import PORT, ScriptedBridge
from stage import PROGRAMS, StageTest

from app import App  # stage tells where it lies

if not PROGRAMS.is_windows:
    import resource

    from terminal import Terminal  # Windows programs have none here

REPOSITORY = pathlib.Path(__file__).resolve().parents[2]


def run(*arguments, commands=""):
    return subprocess.run(PROGRAMS.command(PROGRAMS.app, *arguments), input=commands, text=True, encoding="utf-8",
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=2 * PATIENCE)


STATE_QUESTION = b'{"id":0,"type":253}'  # which every bridge is asked when it connects


class CommandLine(unittest.TestCase):
    def test_what_is_not_understood_is_told(self):
        for arguments, problem in (
                (("dance",), "not expected: dance"),
                (("--loud",), "not expected: --loud"),
                (("send",), "CODE is required"),
                (("send", ""), "send needs a code"),
                (("send", "giant", "--duration"), "--duration: "),
                (("send", "giant", "--duration", "1.5"), "--duration = 1.5"),
                (("send", "giant", "--id", "0"), "Value 0 not in range"),
                (("send", "giant", "tiny"), "not expected: tiny"),
                (("--port", "65536"), "--port: Value 65536 not in range"),
                (("send", "giant", "duration=1000"), "or write --duration 1000"),
                (("list", "--panel-port", "1"), "--panel-port; try kestrune --help"),
                (("run", "no-such-script"), "can't read no-such-script"),
                (("run", "."), "can't read .: it is a folder")):
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                self.assertIn(problem, result.stderr)
                self.assertEqual((result.returncode, result.stdout), (2, ""))

    def test_help_goes_to_standard_output(self):
        for arguments, words in ((("--help",), ("--port", "panel", "expect [none]", "statusNumber", "Exit status")),
                                 (("send", "--help"), ("CODE", "--duration", "--no-follow", "--now"))):
            with self.subTest(arguments=arguments):
                result = run(*arguments)
                for word in words:
                    self.assertIn(word, result.stdout)
                self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_a_port_in_use_is_told(self):
        with socket.create_server(("127.0.0.1", PORT)):
            result = run()
        self.assertIn(f"port {PORT} is in use", result.stderr)
        self.assertEqual(result.returncode, 2)

    def test_every_code_is_listed_and_the_document_of_them_is_up_to_date(self):
        codes = {entry["code"]: entry for entry in map(json.loads, run("list", "--json").stdout.splitlines())}
        self.assertEqual(codes["giant"]["kind"], "timed")
        self.assertIn("teal", codes["skin"]["arguments"])
        self.assertTrue(codes["hidden"]["waitsInSafeArea"])
        self.assertIn("4 bosses within 20 m", codes["spawnb"]["refusedWhen"])
        self.assertEqual(run("list", "--markdown").stdout, (REPOSITORY / "docs" / "effects.md").read_text("utf-8"),
                         "write it anew: build/release/kestrune list --markdown > docs/effects.md")

    def test_commands_that_fail_set_the_exit_status(self):
        for commands, status in (("", 0), ("help\nquit\ndance\n", 0), ("wait x\n", 2), ("send giant\n", 1),
                                 ('send "giant\n', 2), ("expect connected within=10\n", 1), ("stop 0\n", 2),
                                 ("expect none connected within=10\n# all is quiet\n", 0)):
            with self.subTest(commands=commands):
                self.assertEqual(run(commands=commands).returncode, status)

    def test_help_tells_all_about_a_code(self):
        result = run(commands="help skin_teal\nhelp giant\nhelp expect\nhelp nothing\n")
        for told in ("skin: ", "green blue red", "send skin_green", "timed", "send giant duration=10000", "within=MS"):
            self.assertIn(told, result.stdout)
        self.assertIn("no command and no code 'nothing'", result.stderr)
        self.assertEqual(result.returncode, 2)
        self.assertNotIn("\x1b", result.stdout + result.stderr)


class Wire(unittest.TestCase):
    def setUp(self):
        self.app = self.enterContext(App(PROGRAMS))
        self.assertTrue(self.app.take(PATIENCE, event="listening"))
        self.bridge = self.connect()

    def connect(self):
        bridge = ScriptedBridge()
        self.addCleanup(bridge.close)
        self.assertTrue(self.app.take(PATIENCE, event="connected"))
        self.assertEqual(bridge.message(), STATE_QUESTION)
        return bridge

    def assert_sent(self, command, expected):
        self.app.write_line(command)
        self.assertEqual(self.bridge.message(), expected)

    def test_requests_have_their_keys_and_count_their_ids(self):
        for command, expected in (
                ("send giant duration=1500 quantity=2 viewer=\"A \\\"n\\\" n\"",
                 rb'{"id":1,"type":1,"code":"giant","duration":1500,"quantity":2,"viewer":"A \"n\" n"}'),
                ("send heals", b'{"id":2,"type":1,"code":"heals"}'),
                ("send heals id=40 duration=-5", b'{"id":40,"type":1,"code":"heals","duration":-5}'),
                ("stop giant", b'{"id":1,"type":2,"code":"giant"}'),
                ("stop 2", b'{"id":2,"type":2,"code":"heals"}'),
                ("stop 99", b'{"id":99,"type":2}'),
                ("send giant duration=0", b'{"id":41,"type":1,"code":"giant","duration":0}'),
                ("send giant", b'{"id":42,"type":1,"code":"giant","duration":30000}'),
                ("stopall", b'{"id":43,"type":1,"code":"stopall"}'),
                ("state", b'{"id":44,"type":253}'),
                ("echo", b'{"id":45,"type":240}'),
                ("raw  {\"type\": \"quoted} ", b'{"type": "quoted} '),
                ("raw", b"")):
            with self.subTest(command=command):
                self.assert_sent(command, expected)

    def test_messages_are_told_however_they_are_cut(self):
        self.app.do("send giant")
        messages = (b'{"id":1, "status":0, "timeRemaining":5}\0{"id":2, "status":3,"message":"no \\"way\\""}\0'
                    b'{"id":0,"type":253,"state":-9}\0{"id":4,"type":241,"status":0}\0\xff\x1b[2J\0{"id":-1}\0')
        expected = [{"event": "answer", "id": 1, "status": "Success", "statusNumber": 0, "code": "giant",
                     "timeRemaining": 5},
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
            self.assertEqual(self.app.events[known:], expected)

    def test_connections_are_taken_closed_and_refused_as_told(self):
        for reason in ("replaced by a newer connection", "replaced by a newer connection again: two games"):
            older = self.bridge
            self.bridge = self.connect()
            self.assertEqual(older.connection.recv(1), b"", "a newer one takes its place")
            told = [event["reason"] for event in self.app.events if event["event"] == "disconnected"]
            self.assertIn(reason, told[-1])
        self.app.write_line("close")
        self.assert_sent("echo", b'{"id":1,"type":240}')
        self.app.write_line("disconnect")
        self.assertEqual(self.bridge.connection.recv(1), b"")
        self.assertTrue(self.app.take(PATIENCE, event="disconnected"))
        with self.assertRaises(OSError):
            ScriptedBridge()
        self.app.write_line("listen")
        self.assertTrue(self.app.take(PATIENCE, event="listening"))
        self.connect()


@unittest.skipIf(PROGRAMS.is_windows, "Wine's console is no terminal of ours to type at")
class AtATerminal(unittest.TestCase):
    def test_a_person_can_edit_complete_and_repeat_lines(self):
        terminal = Terminal([str(PROGRAMS.app)], NO_COLOR="")
        self.assertTrue(terminal.wait_for(b"kestrune> "))
        bridge = ScriptedBridge()
        self.assertEqual(bridge.message(), STATE_QUESTION)
        self.assertTrue(terminal.wait_for(b"\x1b[32mthe bridge is connected\x1b[0m"))
        for keys, shown in ((b"sen\tgian\t", b"send giant"), (b"\t", b"gianthead"),
                            (b"xy\x1b[D\x7f\x1b[3~ dur\t5", b"duration=5"), (b"\r", b"sent 1 (giant): start"),
                            (b"half", b"half")):
            terminal.type(keys)
            self.assertTrue(terminal.wait_for(shown), f"{shown} after {keys}: {terminal.shown}")
        self.assertEqual(bridge.message(), b'{"id":1,"type":1,"code":"giant","duration":5}')
        bridge.send(b'{"id":1, "status":3,"message":"not now"}\0')
        self.assertTrue(terminal.wait_for(b"\x1b[33manswer 1 (giant): NotApplied, not now\x1b[0m"))
        self.assertTrue(terminal.wait_for(b"kestrune> half"))
        terminal.type(b"\x03\x1b[A\r")
        self.assertEqual(bridge.message(), b'{"id":2,"type":1,"code":"giant","duration":5}')
        # Between two lines the terminal takes this key for itself.
        self.assertTrue(terminal.wait_for(b"sent 2 (giant): start") and terminal.wait_for(b"kestrune> "))
        terminal.type(b"\x04")
        self.assertEqual(terminal.wait(), 0)
        bridge.close()

    def test_colours_can_be_refused(self):
        for environment in ({"NO_COLOR": "1"}, {"TERM": "dumb"}):
            terminal = Terminal([str(PROGRAMS.app), "list"], **environment)
            self.assertFalse(terminal.wait_for(b"\x1b"))
            self.assertIn(b"spawni", terminal.shown)
            self.assertEqual(terminal.wait(), 0)


class Panel(unittest.TestCase):
    def setUp(self):
        self.app = self.enterContext(App(PROGRAMS, "panel", "--panel-port", "0"))
        self.port = int(self.app.take(PATIENCE, event="panel")["address"].strip("/").rpartition(":")[2])

    def ask(self, method, target, body=None, **fields):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=PATIENCE)
        self.addCleanup(connection.close)
        connection.request(method, target, body, fields)
        reply = connection.getresponse()
        return reply.status, reply.read().decode()

    def command(self, body):
        return self.ask("POST", "/command", body, **{"Content-Type": "application/json"})

    def status_of(self, *lines):
        """The status of the reply to a request of these lines; HOST in them is the panel's address, PORT its port."""
        text = "\r\n".join((*lines, "", "")).replace("HOST", "127.0.0.1:PORT").replace("PORT", str(self.port))
        with socket.create_connection(("127.0.0.1", self.port), PATIENCE) as connection:
            connection.sendall(text.encode())
            return int(connection.makefile("r").readline().split()[1])

    def test_only_the_page_itself_and_commands_as_json_are_let_in(self):
        for lines, status in (
                (("GET / HTTP/1.1", "hOSt: HOST"), 200),
                (("GET / HTTP/1.0", "host:HOST"), 200),
                (("GET / HTTP/1.1", "Host: localhost:PORT", "Origin: http://localhost:PORT"), 200),
                (("GET / HTTP/1.1", "Accept: */*"), 403),
                (("GET / HTTP/1.1", "Host: 127.0.0.1:1"), 403),
                (("GET / HTTP/1.1", "Host: HOST0"), 403),
                (("GET / HTTP/1.1", "Host: HOST", "Host: me.example:PORT"), 403),
                (("GET / HTTP/1.1", "Host: HOST", "Origin: http://127.0.0.1:1"), 403),
                (("GET / HTTP/1.1", "Host: HOST", "Origin: https://HOST"), 403),
                (("GET / HTTP/1.1", "Host: HOST", "Origin:"), 403),
                (("GET / HTTP/1.1", "Host: HOST", "Origin: http://HOST", "Origin: http://HOST"), 403),
                (("POST /command HTTP/1.1", "Host: HOST"), 415),
                (("POST /command HTTP/1.1", "Host: HOST", "Content-Type: application/jsonx"), 415),
                (("POST / HTTP/1.1", "Host: HOST", "Content-Type: application/json; charset=utf-8"), 405)):
            with self.subTest(lines=lines):
                self.assertEqual(self.status_of(*lines), status)

    def test_what_is_no_request_or_too_long_is_refused(self):
        for lines, status in (
                (("GET",), 400), (("GET / HTTP/2",), 400), (("GET  HTTP/1.1",), 400),
                (("GET / HTTP/1.1", "no colon"), 400), (("GET / HTTP/1.1", "Host : blank"), 400),
                (("POST / HTTP/1.1", "Content-Length: -1"), 400), (("POST / HTTP/1.1", "Content-Length: 1x"), 400),
                (("POST / HTTP/1.1", "Content-Length: 1", "Content-Length: 2"), 400),
                (("POST / HTTP/1.1", "Content-Length: 99999999999"), 413),
                (("POST / HTTP/1.1", "Content-Length: 65537"), 413),
                (("GET / HTTP/1.1", "Host: HOST", "X: " + 20000 * "x"), 413)):
            with self.subTest(lines=lines):
                self.assertEqual(self.status_of(*lines), status)

    def test_strangers_are_refused(self):
        body = '{"line":"send giant"}'
        for method, target, fields, status, reason in (
                ("GET", "/events", {"Host": f"127.0.0.1:{self.port}.evil.example"}, 403, "Host"),
                ("POST", "/command", {"Content-Type": "text/plain"}, 415, "application/json"),
                ("POST", "/", {"Content-Type": "application/json"}, 405, "read"),
                ("GET", "/command", {}, 405, "posted"),
                ("GET", "/../main.cpp", {}, 404, "nothing")):
            with self.subTest(method=method, target=target, fields=fields):
                told = self.ask(method, target, body if method == "POST" else None, **fields)
                self.assertEqual(told[0], status)
                self.assertIn(reason, told[1])
        self.assertFalse([event for event in self.app.events if event["event"] == "sent"])

    @unittest.skipIf(PROGRAMS.is_windows, "there is no such limit there")
    def test_it_rests_while_it_can_take_no_connection_and_serves_again_afterwards(self):
        process = self.app.process.pid
        limit = resource.prlimit(process, resource.RLIMIT_NOFILE)
        resource.prlimit(process, resource.RLIMIT_NOFILE, (3, limit[1]))  # all numbers below are taken

        def rests():
            """How often its threads have waited; one that tries without a rest does not."""
            threads = [file.read_text() for file in pathlib.Path(f"/proc/{process}/task").glob("*/status")]
            return sum(int(re.search(r"\nvoluntary_ctxt_switches:\s+(\d+)", thread)[1]) for thread in threads)

        for port in (PORT, self.port):
            self.enterContext(socket.create_connection(("127.0.0.1", port), PATIENCE))
        before = rests()
        self.assertTrue(wait_until(lambda: rests() >= before + 10))
        resource.prlimit(process, resource.RLIMIT_NOFILE, limit)
        self.assertTrue(self.app.take(PATIENCE, event="connected"))
        self.assertEqual(self.ask("GET", "/")[0], 200)

    def test_commands_are_carried_out_and_their_problems_told(self):
        for line, status, problem in (("jump", 400, "unknown command"), ("send giant", 409, "not connected"),
                                      ("wait 100000", 400, "for scripts"), ("quit", 400, "only for the prompt")):
            with self.subTest(line=line):
                told = self.command(json.dumps({"line": line}))
                self.assertEqual(told[0], status)
                self.assertIn(problem, json.loads(told[1])["problem"])
        for body in ("", "[]", '{"line":1}', '{"line":"state"'):
            status, reply = self.command(body)
            self.assertEqual((status, json.loads(reply)["ok"]), (400, False))
        self.assertFalse(self.app.take(0, event="sent"), "there is nobody to send anything to")
        bridge = ScriptedBridge()
        self.assertTrue(self.app.take(PATIENCE, event="connected"))
        self.assertEqual(bridge.message(), STATE_QUESTION)
        self.assertEqual(self.command('{"line":"echo"}'), (200, '{"ok":true,"id":1}'))
        self.assertEqual(bridge.message(), b'{"id":1,"type":240}')
        self.app.write_line("echo")
        self.assertEqual(bridge.message(), b'{"id":2,"type":240}')
        bridge.close()
        self.app.write_line("quit")
        self.assertEqual(self.app.wait(PATIENCE), 0)


class WithTheBridge(StageTest):
    def setUp(self):
        super().setUp()
        self.host = self.stage.start_host("--still")
        self.stage.wait_for_log("Duskhollow game link initialized")

    def run_script(self, *lines):
        script = self.stage.folder / "script.txt"
        script.write_text("\n".join(("expect connected within=30000", *lines)))
        return run("run", PROGRAMS.path_text(script))

    def test_a_script_runs_to_its_end_or_its_first_failure(self):
        result = self.run_script(
            "# a whole life", "expect state=Ready within=30000", "send giant duration=500 viewer=\"Ann B\"",
            "expect id=1 status=Success timeRemaining=500", "expect id=1 status=Finished", "send teapot",
            "expect id=2 status=1 message=\"unknown effect\"", "echo", "expect echo id=3", "state",
            "expect state=Ready id=4", "disconnect", "expect disconnected", "expect connected within=30000")
        self.assertEqual((result.returncode, result.stderr), (0, ""), result.stdout)
        for last, status, problem in (("expect id=9 within=50", 1, "not as expected: id=9 within=50"),
                                      ("jump", 2, "unknown command 'jump'")):
            with self.subTest(last=last):
                result = self.run_script(last, "dance")
                self.assertEqual(result.returncode, status, result.stdout)
                self.assertIn(problem, result.stderr)
                self.assertIn("stopped at line 2 of", result.stderr)

    def test_a_script_without_lines_is_told(self):
        script = self.stage.folder / "empty.txt"
        script.touch()
        result = run("run", PROGRAMS.path_text(script))
        self.assertEqual(result.returncode, 2)
        self.assertIn("has no lines", result.stderr)

    def test_one_effect_waits_for_a_game_that_loads_unless_told_not_to(self):
        self.assertEqual(self.run_script("expect state=Ready within=30000").returncode, 0)
        self.host.ask("load on")
        result = run("send", "giant", "--now", "--wait", "30000")
        self.assertIn("NotApplied", result.stdout)
        with App(PROGRAMS, "send", "giant", "--duration", "400", "--wait", "30000") as app:
            self.assertTrue(app.take(PATIENCE, event="state", state="Loading"))
            self.host.ask("load off")
            self.assertEqual(app.take(PATIENCE, event="answer")["status"], "Success")
            self.assertEqual(app.wait(PATIENCE), 0)

    def test_one_effect_can_be_sent(self):
        result = self.run_script("expect state=Ready within=30000")
        self.assertEqual(result.returncode, 0, result.stdout)
        for arguments, status, told in (
                (("giant", "--duration", "400", "--viewer", "Ann", "--id", "12"), 0, "answer 12 (giant): Finished"),
                (("giant", "--duration", "60000", "--no-follow"), 0, "60.0 s left"),
                (("killenemy",), 1, "answer 1 (killenemy): NotApplied, effect could not be applied")):
            with self.subTest(arguments=arguments):
                result = run("send", *arguments, "--wait", "30000")
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                self.assertIn(told, result.stdout)
        self.host.ask("quit")
        self.host.wait(PATIENCE)
        result = run("send", "giant", "--wait", "100")
        self.assertIn("no bridge has connected", result.stderr)
        self.assertEqual(result.returncode, 2)


if __name__ == "__main__":
    unittest.main()
