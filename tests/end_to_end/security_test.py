"""What a host with the bridge in it asks of the system during a whole session: natively as strace sees it, under Wine as
Wine's own traces tell it."""

import os
import re
import subprocess
import unittest

from stage import PROGRAMS, READY, StageTest
from programs import Programs
from scripted_app import PORT

SERVER_CALLS = {"bind", "listen", "accept", "accept4", "AcceptEx"}
READING_CALLS = {"access", "faccessat", "faccessat2", "getcwd", "lstat", "newfstatat", "readlink", "readlinkat", "stat",
                 "statfs", "statx"}
OPENED_FOR_WRITING = re.compile(r"O_WRONLY|O_RDWR|O_CREAT|O_TRUNC")
WRITING_ACCESS = 0x5001_0116  # in any of these: to write, append, delete
# The system's own places, which its libraries look into.
SYSTEM_FOLDERS = ("/etc/", "/lib/", "/lib64/", "/proc/", "/sys/", "/usr/")


class Seen:
    def __init__(self):
        self.calls = set()
        self.connections = set()  # "address:port", or the whole call for what is no such connection
        self.touched = set()
        self.changed = set()
        self.log_writes = []  # as strace writes them; under Wine they can't be seen


def seen_by_strace(text):
    seen = Seen()
    for call, arguments in re.findall(r"^\d+ +(\w+)\((.*)", text, re.MULTILINE):
        seen.calls.add(call)
        if call == "connect":
            place = re.search(r'sin_port=htons\((\d+)\), sin_addr=inet_addr\("([^"]*)"\)', arguments)
            seen.connections.add(f"{place[2]}:{place[1]}" if place else arguments)
        paths = set(re.findall(r'"(/[^"]*)"', arguments))
        seen.touched |= paths
        reads = not OPENED_FOR_WRITING.search(arguments) if call in ("open", "openat") else call in READING_CALLS
        if not reads and "htons" not in arguments:
            seen.changed |= paths
    log = re.search(r'\.log", O_WRONLY.* = (\d+)$', text, re.MULTILINE)
    seen.log_writes = re.findall(rf'^\d+ +write\({log[1]}, "(.*)", \d+', text, re.MULTILINE)
    return seen


def seen_by_wine(text):
    seen = Seen()
    seen.calls = set(re.findall(r":trace:winsock:(\w+) ", text))
    for address, port in re.findall(r":connect socket .*address ([\d.]+), port (\d+)", text):
        seen.connections.add(f"{address}:{port}")
    for access, name in re.findall(r':NtCreateFile handle=\S+ access=(\w+) name=L"([^"]*)"', text):
        drive, _, path = name.replace("\\\\", "\\").removeprefix("\\??\\").partition(":")
        if drive == "Z":
            path = path.replace("\\", "/")
            seen.touched.add(path)
            if int(access, 16) & WRITING_ACCESS:
                seen.changed.add(path)
    return seen


class Traced(Programs):
    """Starts every program with its calls written to `trace`, where the system is the one that traces."""

    def __init__(self, trace):
        super().__init__(PROGRAMS.folder, PROGRAMS.emulator)
        self.trace = trace

    def command(self, program, *arguments):
        tracer = [] if self.is_windows else ["strace", "-f", "-s", "4096", "-o", self.trace, "-e",
                                             "trace=network,file,process,write"]
        return tracer + super().command(program, *arguments)


def can_trace():
    return PROGRAMS.is_windows or subprocess.run(["strace", "true"], capture_output=True).returncode == 0


class Security(StageTest):
    def play_session(self):
        """A start with settings and an older log, effects of every kind of access, a loss, a return, and the end."""
        self.stage.settings.write_text("PackName=Mine")
        self.stage.log.touch()
        app = self.start_app()
        environment = {"WINEDEBUG": "+winsock,+file"}
        if not PROGRAMS.is_windows:  # a leak check can't look at a process that is being looked at
            environment["ASAN_OPTIONS"] = os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        trace = self.stage.folder / "trace"
        host = self.stage.start_host("--still", env=environment, programs=Traced(trace))
        app.accept()
        app.skip_until(READY)
        for number, code in enumerate(("giant", "hidden", "misc_arrow", "warpe_first", "spawn_soldier", "stopall"), 1):
            app.request(id=number, type=1, code=code, duration=60000)
            app.message()
        app.hang_up()
        app.accept()
        app.request(id=99, type=253)
        app.skip_until(b'{"id":99,"type":253,"state":1}')
        host.ask("quit")
        host.wait(60)
        text = "\n".join(host.errors) if PROGRAMS.is_windows else trace.read_text(errors="replace")
        _, loaded, rest = text.partition(self.stage.library.name)
        self.assertTrue(loaded, text[-2000:])
        return (seen_by_wine if PROGRAMS.is_windows else seen_by_strace)(rest)

    @unittest.skipUnless(can_trace(), "this system lets nobody trace")
    @unittest.skipIf("LLVM_PROFILE_FILE" in os.environ, "a build that counts what runs writes files of its own")
    def test_one_connection_a_log_written_by_whole_lines_and_the_settings_are_all_it_asks_for(self):
        seen = self.play_session()
        self.assertEqual(seen.connections, {f"127.0.0.1:{PORT}"})
        self.assertIn("connect", seen.calls)
        # One call for every line, whatever ends the process between two of them.
        self.assertTrue(seen.log_writes or PROGRAMS.is_windows)
        self.assertEqual([text for text in seen.log_writes if not re.fullmatch(r"\[.*?\\n(\\n)?", text)], [])
        self.assertEqual(seen.calls & (SERVER_CALLS | {"execve", "fork", "vfork"}), set())
        log = str(self.stage.log)
        self.assertEqual(seen.changed, {log, log + ".prev"})
        # Under Wine the loader looks for the system's libraries beside the host too.
        others = {path for path in seen.touched - seen.changed if not path.lower().endswith(".dll")
                  and not path.startswith(SYSTEM_FOLDERS)}
        self.assertLessEqual(others, {str(self.stage.settings), str(self.stage.library), str(self.stage.host)})
        self.assertIn(str(self.stage.settings), others)
        kept = {str(path.relative_to(self.stage.folder)) for path in self.stage.folder.rglob("*") if path.is_file()}
        self.assertEqual(kept - {"trace"}, {f"game/{self.stage.host.name}", "game/Kestrune.ini",
                                            f"bridge/{self.stage.library.name}", f"bridge/{self.stage.log.name}",
                                            f"bridge/{self.stage.log.name}.prev"})


if __name__ == "__main__":
    unittest.main()
