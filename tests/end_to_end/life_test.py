"""Hosts that end at any moment, and hosts that would rather be rid of the bridge."""

import unittest

import life
from line_process import LineProcess
from patience import PATIENCE
from stage import PROGRAMS, StageTest


class Life(StageTest):
    def test_a_host_ends_at_any_moment_and_every_line_before_is_whole(self):
        figures, failures = life.play(seed=7, seconds=120, lives=14 if PROGRAMS.is_windows else 20)
        self.assertEqual(failures, [])
        self.assertGreater(figures["log lines"], 100)


class Unloading(StageTest):
    def test_a_host_that_loads_and_unloads_it_from_many_threads_keeps_it(self):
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


if __name__ == "__main__":
    unittest.main()
