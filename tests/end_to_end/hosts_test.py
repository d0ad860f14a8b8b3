"""Tests the real library in real hosts. The test plays the app, byte by byte."""

import unittest

from patience import PATIENCE, wait_until
from stage import LOADING, LOG_NAME, NOT_APPLIED, PROGRAMS, READY, STARTED, SUCCESS, StageTest, state

from line_process import LineProcess  # in scripts/lib, which `stage` adds to sys.path

UNKNOWN = b'{"id":%d, "status":1,"message":"unknown effect"}'
HEADER = r"^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[INFO\] duskhollow-ks-tcp version 1\.0\.0\n"


class Hosts(StageTest):
    last_id = 100

    def assert_answered(self, app, answer, *codes):
        for code in codes:
            self.last_id += 1
            app.request(id=self.last_id, type=1, code=code)
            self.assert_messages(app, answer % self.last_id)

    def test_every_request_is_answered_and_other_bytes_are_skipped(self):
        app, _ = self.start_both("--still")
        request = b'{"id":%d,"type":1,"code":"allfocus"}'
        for number, (sent, answer) in enumerate((
                (b'{"id":2147483647,"type":253}\0', b'{"id":2147483647,"type":253,"state":1}'),
                (b'{"type":240,"id":%d}\0', b'{"id":%d,"type":241,"status":0}'),
                (b'{"id":%d,"type":1,"code":"killenemy"}\0', NOT_APPLIED),
                (b'{"id":%d,"type":1,"code":"\xff"}\0', UNKNOWN),
                (b'noise before an object that no 0 byte ends ' + request, SUCCESS),
                (b'{"id":1}\0{"id":2,"type":3}\0{"type":0}\0{"id":3,"type":224}\0' + request + b'\0', SUCCESS),
                (b'{' * 5000 + b'\0\0\0' + b'x' * 300000 + b'\0' + request + b'\0', SUCCESS)), 1):
            with self.subTest(sent=sent[:100]):
                app.send(sent.replace(b'%d', b'%d' % number))
                self.assert_messages(app, answer.replace(b'%d', b'%d' % number))
        self.stage.wait_for_log('[VERB] [Kestrune] Skipped TCP message (unsupported request type): {"id":2,"type":3}')

    def test_requests_are_refused_while_a_signature_is_missing(self):
        app = self.start_app()
        self.stage.start_host("--still", "--late", "efm:5000")
        app.accept()
        self.assert_messages(app, state(0))
        self.assert_answered(app, NOT_APPLIED, "giant")
        self.assert_messages(app, LOADING, READY)
        self.assert_answered(app, SUCCESS, "giant")
        lines = self.stage.wait_for_log("Duskhollow game link initialized")
        self.assertTrue(any("efm=0 " in line for line in lines), lines)

    def test_both_item_variants_work(self):
        for variant, third in (("tga", -1), ("legacy", 0)):
            with self.subTest(variant=variant):
                app, host = self.start_both("--still", "--variant", variant)
                self.assert_answered(app, SUCCESS, "misc_arrow", "warpe_first", "spawn_soldier")
                granted, warped = host.ask("calls")
                self.assertRegex(granted, rf"^grant:50000000:\d+:{third}:-1$")
                self.assertEqual(warped, f"warp:{1042362951 - 1000}")
                characters = wait_until(lambda: host.ask("characters"))
                self.assertRegex(characters[0], r"^0:43200\d{3}:6:500/500:")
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

    def test_after_a_fault_in_the_host_effects_work_again(self):
        app, host = self.start_both("--still")
        for fault, end, codes in (("calls fault on", "calls fault off", ("misc_arrow", "warpe_first") * 3),
                                  ("break speed", "repair speed", ("fast",))):
            host.ask(fault)
            self.assert_answered(app, NOT_APPLIED, *codes)
            host.ask(end)
            self.assert_answered(app, SUCCESS, codes[0])
        host.ask("break hp")
        self.assert_messages(app, LOADING)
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

    @unittest.skipIf(PROGRAMS.is_windows, "all programs of a prefix share the user's data")
    def test_the_log_falls_back_to_the_users_data_folder(self):
        # The bridge can't remove a folder, or rename one onto a folder that is not empty.
        for name in (LOG_NAME, LOG_NAME + ".prev"):
            (self.stage.log.with_name(name) / "kept").mkdir(parents=True)
        self.stage.start_host("--still")
        log = self.stage.data / "duskhollow-ks-tcp" / LOG_NAME
        self.assertRegex(log.read_text("latin-1"), HEADER)

    def test_settings_choose_what_is_logged(self):
        for settings, logged_at_first, not_logged in (
                ("LogTcpMessages = off ; much\r\nPackName = Gr\u00fcn ; mine\r\n",
                 "TCP connect failed (is Kestrune running with Gr\u00fcn pack loaded?)", "Sending"),
                ("LogConnectionEvents=no", "Duskhollow game link initialized", "onnect")):
            with self.subTest(settings=settings):
                self.stage.settings.write_bytes(settings.encode())
                host = self.stage.start_host("--still")
                self.stage.wait_for_log(logged_at_first)
                app = self.start_app()
                app.accept()
                app.skip_until(READY)
                lines = self.stage.wait_for_log("game state -> 1")
                self.assertEqual([line for line in lines if not_logged in line], [])
                host.close()
                app.close()


if __name__ == "__main__":
    unittest.main()
