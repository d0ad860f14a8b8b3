"""Hosts of every kind: those that lack code, come in either variant, fault, or would rather be rid of the bridge."""

import unittest

from patience import PATIENCE, wait_until
from stage import LOADING, NOT_APPLIED, PROGRAMS, READY, STARTED, SUCCESS, StageTest, state

from line_process import LineProcess  # stage tells where it lies


class Hosts(StageTest):
    last_id = 100

    def assert_answered(self, app, answer, *codes):
        for code in codes:
            self.last_id += 1  # what has the id of a request just answered may be taken for the same one
            app.request(id=self.last_id, type=1, code=code)
            self.assert_messages(app, answer % self.last_id)

    def test_without_what_it_needs_the_bridge_refuses_and_keeps_looking(self):
        app = self.start_app()
        self.stage.start_host("--still", "--late", "efm:5000")
        app.accept()
        self.assert_messages(app, state(0))
        self.assert_answered(app, NOT_APPLIED, "giant")
        self.assert_messages(app, LOADING, READY)
        self.assert_answered(app, SUCCESS, "giant")
        lines = self.stage.wait_for_log("Duskhollow game link initialized")
        self.assertTrue(any("efm=0 " in line for line in lines), lines)

    def test_functions_code_and_characters_are_used_in_either_variant(self):
        for variant, third in (("tga", -1), ("legacy", 0)):
            with self.subTest(variant=variant):
                app, host = self.start_both("--still", "--variant", variant)
                self.assert_answered(app, SUCCESS, "misc_arrow", "warpe_first", "spawn_soldier")
                granted, warped = host.ask("calls")
                self.assertRegex(granted, rf"^grant:50000000:\d+:{third}:-1$")
                self.assertEqual(warped, f"warp:{1042362951 - 1000}")
                characters = wait_until(lambda: host.ask("characters"))
                self.assertRegex(characters[0], r"^0:43200\d{3}:6:500/500:")
                self.assert_answered(app, SUCCESS, "killenemies")
                self.assertRegex(host.ask("characters")[0], r"^0:43200\d{3}:6:0/500:")
                code = host.ask("code")
                app.request(id=8, type=1, code="hidden", duration=60000)
                self.assert_messages(app, STARTED % (8, 60000))
                self.assertEqual(host.ask("code"), ["90", "90"])
                app.request(id=9, type=1, code="stopall")
                self.assert_messages(app, SUCCESS % 8, SUCCESS % 9)
                self.assertEqual(host.ask("code"), code)
                self.stage.wait_for_log(f"({variant})")
                host.close()
                app.close()

    def test_where_the_host_faults_effects_are_refused_and_work_again_afterwards(self):
        app, host = self.start_both("--still")
        for fault, end, codes in (("calls fault on", "calls fault off", ("misc_arrow", "warpe_first") * 3),
                                  ("break speed", "mend speed", ("fast",))):
            host.ask(fault)
            self.assert_answered(app, NOT_APPLIED, *codes)
            host.ask(end)
            self.assert_answered(app, SUCCESS, codes[0])
        self.assertEqual(len(host.ask("calls")), 1)
        host.ask("break hp")
        self.assert_messages(app, LOADING)
        self.assert_answered(app, NOT_APPLIED, "fast")
        host.ask("mend hp")
        self.assert_messages(app, READY)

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
