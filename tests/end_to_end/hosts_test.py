"""Tests the real library in real hosts. The test plays the app, byte by byte."""

import unittest

from patience import PATIENCE, wait_until
from stage import NOT_APPLIED, PROGRAMS, READY, SUCCESS, StageTest

from line_process import LineProcess  # in scripts/lib, which `stage` adds to sys.path


class Hosts(StageTest):
    last_id = 100

    def assert_answered(self, app, answer, *codes):
        for code in codes:
            self.last_id += 1
            app.request(id=self.last_id, type=1, code=code)
            self.assert_messages(app, answer % self.last_id)

    def test_effects_change_the_game_and_work_again_after_faults(self):
        app, host = self.start_both("--still")
        self.assert_answered(app, SUCCESS, "misc_arrow", "warpe_first", "spawn_soldier")
        granted, warped = host.ask("calls")
        self.assertRegex(granted, r"^grant:50000000:\d+:-1:-1$")
        self.assertEqual(warped, f"warp:{1042362951 - 1000}")
        characters = wait_until(lambda: host.ask("characters"))
        self.assertRegex(characters[0], r"^0:43200\d{3}:6:500/500:")
        code = host.ask("code")
        app.request(id=8, type=1, code="hidden", duration=60000)
        self.assert_messages(app, b'{"id":8, "status":0, "timeRemaining":60000}')
        self.assertEqual(host.ask("code"), ["90", "90"])
        app.request(id=9, type=1, code="stopall")
        self.assert_messages(app, SUCCESS % 8, SUCCESS % 9)
        self.assertEqual(host.ask("code"), code)

        for fault, end, codes in (("calls fault on", "calls fault off", ("misc_arrow", "warpe_first") * 3),
                                  ("break speed", "repair speed", ("fast",))):
            host.ask(fault)
            self.assert_answered(app, NOT_APPLIED, *codes)
            host.ask(end)
            self.assert_answered(app, SUCCESS, codes[0])
        host.ask("break hp")
        self.assert_messages(app, b'{"id":0,"type":253,"state":-6}')  # loading
        self.assert_answered(app, NOT_APPLIED, "fast")
        host.ask("repair hp")
        self.assert_messages(app, READY)

    def test_the_library_stays_loaded_when_many_threads_unload_it(self):
        app = self.start_app()
        program = PROGRAMS.folder / f"unloading_host{PROGRAMS.host.suffix}"
        with LineProcess(PROGRAMS.command(program, PROGRAMS.path_text(self.stage.library))) as host:
            self.assertTrue(host.wait_until(lambda: host.output, PATIENCE), host.errors)
            app.accept()
            app.request(id=5, type=240)
            app.skip_until(b'{"id":5,"type":241,"status":0}')
            host.end_input()
            self.assertEqual(host.wait(PATIENCE), 0, host.errors)
        lines = self.stage.log_lines()
        self.assertEqual(sum("bridge starting" in line for line in lines), 1, lines)

    def test_the_settings_are_read_beside_the_host(self):
        self.stage.settings.write_bytes("LogTcpMessages = off ; much\r\nPackName = Gr\u00fcn ; mine\r\n".encode())
        self.stage.start_host("--still")
        self.stage.wait_for_log("TCP connect failed (is Kestrune running with Gr\u00fcn pack loaded?)")
        self.stage.settings.unlink()  # they are read once
        app = self.start_app()
        app.accept()
        # An error in the second message would end the chunk.
        app.send(b'{"type":1,"id":6,"code":"x"}\0{"type":3,"code":"\xff"}\0{"type":240,"id":5}\0')
        app.skip_until(b'{"id":5,"type":241,"status":0}')
        lines = self.stage.wait_for_log("game state ->")
        self.assertEqual([line for line in lines if "Sending" in line or "command" in line], [])


if __name__ == "__main__":
    unittest.main()
