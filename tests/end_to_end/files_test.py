"""The log beside the library and the settings beside the host's executable."""

import glob
import os
import pathlib
import unittest

from stage import LOG_NAME, PROGRAMS, READY, SUCCESS, StageTest

HEADER = r"^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[INFO\] duskhollow-ks-tcp version 1\.0\.0\n"
TRAFFIC = ("Received command: giant", "Adding command to queue", "Sending Response: ", "Sending GameUpdate: ",
           "Skipped TCP message")
CONNECTIONS = ("Connecting", "TCP connect failed", "Connected")


def fallback_folders(stage):
    """Where the log may go instead."""
    if not PROGRAMS.is_windows:
        return [stage.data / "duskhollow-ks-tcp"]
    prefix = pathlib.Path(os.environ.get("WINEPREFIX", pathlib.Path(__file__).parents[2] / "build" / "wine_prefix"))
    return [pathlib.Path(folder) / "duskhollow-ks-tcp"
            for folder in glob.glob(str(prefix / "drive_c/users/*/AppData/Local"))]


def block(log):
    """Makes it impossible to create or rename `log`, whoever asks."""
    log.mkdir()
    previous = log.with_name(log.name + ".prev")
    previous.mkdir()
    (previous / "kept").touch()


class LogFile(StageTest):
    def test_another_place_is_taken_when_the_first_is_refused(self):
        block(self.stage.log)
        folders = fallback_folders(self.stage)
        for folder in folders:
            (folder / LOG_NAME).unlink(missing_ok=True)
        self.stage.start_host("--still")
        written = [folder / LOG_NAME for folder in folders if (folder / LOG_NAME).exists()]
        self.assertEqual(len(written), 1, folders)
        self.assertRegex(written[0].read_text("latin-1"), HEADER)


class Settings(StageTest):
    def test_they_say_what_is_logged_and_how_the_pack_is_called(self):
        for settings, logged, pack in (
                ("# nothing set\r\n[Kestrune]\r\n", TRAFFIC + CONNECTIONS, "Duskhollow"),
                ("[Log]\r\n  LogTcpMessages = off ; much\nPackName = Gr\u00fcn ; mine", CONNECTIONS, "Gr\u00fcn"),
                ("LogConnectionEvents=no", TRAFFIC, None)):
            with self.subTest(settings=settings):
                self.stage.settings.write_bytes(settings.encode())
                host = self.stage.start_host("--still")
                self.stage.wait_for_log("Duskhollow game link initialized")
                if pack:
                    self.stage.wait_for_log(f"TCP connect failed (is Kestrune running with {pack} pack loaded?)")
                app = self.start_app()
                app.accept()
                app.skip_until(READY)
                app.send(b'{"id":1}\0')
                app.request(id=1, type=1, code="giant")
                self.assert_messages(app, SUCCESS % 1)
                lines = self.stage.wait_for_log("effect giant: applied (id=1 dur=0 qty=1)")
                seen = [text for text in TRAFFIC + CONNECTIONS if any(text in line for line in lines)]
                self.assertEqual(seen, list(logged))
                host.close()
                app.close()


if __name__ == "__main__":
    unittest.main()
