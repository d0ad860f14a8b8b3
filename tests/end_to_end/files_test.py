"""The log beside the library and the settings beside the host's executable."""

import unittest

from stage import LOG_NAME, PROGRAMS, READY, StageTest

HEADER = r"^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[INFO\] duskhollow-ks-tcp version 1\.0\.0\n"


class Files(StageTest):
    @unittest.skipIf(PROGRAMS.is_windows, "all programs of a prefix share the other place")
    def test_the_log_lies_in_another_place_when_the_first_is_refused(self):
        for name in (LOG_NAME, LOG_NAME + ".prev"):  # nobody can create or replace a file there
            (self.stage.log.with_name(name) / "kept").mkdir(parents=True)
        self.stage.start_host("--still")
        log = self.stage.data / "duskhollow-ks-tcp" / LOG_NAME
        self.assertRegex(log.read_text("latin-1"), HEADER)

    def test_the_settings_say_what_is_logged_and_how_the_pack_is_called(self):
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
