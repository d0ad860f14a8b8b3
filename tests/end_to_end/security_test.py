"""Checks the DLL's system calls during a whole session, with Wine's traces."""

import re
import unittest

from stage import PROGRAMS, StageTest
from scripted_app import PORT

SERVER_CALLS = {"bind", "listen", "accept", "AcceptEx"}
WRITING_ACCESS = 0x5001_0116  # the bits that allow writing, appending or deleting


class Security(StageTest):
    def trace_session(self):
        """Plays a session that starts with an older log and reconnects once. Returns the trace since the library was
        loaded."""
        self.stage.settings.write_text("PackName=Mine")
        self.stage.log.touch()
        app, host = self.start_both("--still", env={"WINEDEBUG": "+winsock,+file"})
        for number, code in enumerate(("giant", "hidden", "misc_arrow", "warpe_first", "spawn_soldier", "stopall"), 1):
            app.request(id=number, type=1, code=code, duration=60000)
            app.message()
        app.hang_up()
        app.accept()
        app.request(id=99, type=253)
        app.skip_until(b'{"id":99,"type":253,"state":1}')
        host.ask("quit")
        host.wait(60)
        _, loaded, trace = "\n".join(host.errors).partition(self.stage.library.name)
        self.assertTrue(loaded, host.errors[-10:])
        return trace

    def test_it_only_uses_one_connection_the_log_and_the_settings(self):
        trace = self.trace_session()
        calls = set(re.findall(r":trace:winsock:(\w+) ", trace))
        self.assertIn("connect", calls)
        self.assertEqual(calls & SERVER_CALLS, set())
        connections = re.findall(r":connect socket .*address ([\d.]+), port (\d+)", trace)
        self.assertEqual(set(connections), {("127.0.0.1", str(PORT))})

        read, changed = set(), set()
        for access, name in re.findall(r':NtCreateFile handle=\S+ access=(\w+) name=L"\\\\\?\?\\\\([^"]*)"', trace):
            (changed if int(access, 16) & WRITING_ACCESS else read).add(name.replace("\\\\", "\\"))
        log = PROGRAMS.path_text(self.stage.log)
        self.assertEqual(changed, {log, log + ".prev"})
        files = {name for name in read if not name.lower().endswith(".dll")}  # the loader opens the DLLs
        self.assertEqual(files, {PROGRAMS.path_text(self.stage.settings)})

        # The bridge writes each log line with one call, so that a line is never truncated when the process ends.
        file = re.search(r":WriteFile (\w+) ", trace)[1]
        written = re.findall(rf":WriteFile {file} \w+ (\d+) ", trace)
        lines = re.split(rb"(?m)^(?=\[)", self.stage.log.read_bytes())[1:]
        self.assertEqual(written, [str(len(line)) for line in lines])


if __name__ == "__main__":
    unittest.main()
