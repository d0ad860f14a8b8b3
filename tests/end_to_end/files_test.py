"""The log beside the library and the settings beside the host's executable."""

import glob
import os
import pathlib
import random
import unittest

from stage import LOG_NAME, PROGRAMS, READY, StageTest

HEADER = r"^\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[INFO\] duskhollow-ks-tcp version 1\.0\.0\n"
TRAFFIC = ("Received command: giant", "Adding command to queue", "Sending Response: ", "Sending GameUpdate: ",
           "Skipped TCP message")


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
    def run_host(self):
        """Runs a host until the bridge is linked, and returns the log it leaves."""
        host = self.stage.start_host("--still")
        self.stage.wait_for_log("Duskhollow game link initialized")
        host.ask("quit")
        self.assertEqual(host.wait(30), 0)
        return self.stage.log.read_text("latin-1")

    def test_it_begins_with_its_header_and_tells_the_start(self):
        text = self.run_host()
        self.assertRegex(text, HEADER)
        lines = self.stage.log_lines()
        for line in ("[INFO] Duskhollow Kestrune bridge starting (version 1.0.0)",
                     "[INFO] Duskhollow Kestrune bridge ready on port 33942"):
            self.assertEqual(lines.count(line), 1)
        self.assertNotIn("\r", text)

    def test_one_older_log_is_kept(self):
        previous = self.stage.log.with_name(LOG_NAME + ".prev")
        first = self.run_host()
        self.assertFalse(previous.exists())
        second = self.run_host()
        self.assertEqual(previous.read_text("latin-1"), first)
        self.run_host()
        self.assertEqual(previous.read_text("latin-1"), second)
        self.assertEqual(sorted(path.name for path in previous.parent.glob("*.log*")), [LOG_NAME, LOG_NAME + ".prev"])

    def test_another_place_is_taken_when_the_first_is_refused(self):
        block(self.stage.log)
        folders = fallback_folders(self.stage)
        for folder in folders:
            (folder / LOG_NAME).unlink(missing_ok=True)
        self.stage.start_host("--still")
        written = [folder / LOG_NAME for folder in folders if (folder / LOG_NAME).exists()]
        self.assertEqual(len(written), 1, folders)
        self.assertRegex(written[0].read_text("latin-1"), HEADER)

    @unittest.skipIf(PROGRAMS.is_windows, "the other place belongs to all tests")
    def test_without_any_place_the_bridge_runs_all_the_same(self):
        block(self.stage.log)
        app = self.start_app()
        self.stage.start_host("--still", env={"XDG_DATA_HOME": str(self.stage.host)})
        app.accept()
        app.skip_until(READY)


class Settings(StageTest):
    def play(self, settings):
        """Has the bridge lose and gain a connection and take two messages under `settings`; returns the log's lines."""
        self.stage.settings.write_bytes(settings)
        host = self.stage.start_host("--still")
        self.stage.wait_for_log("Duskhollow game link initialized")
        app = self.start_app()
        app.accept()
        app.skip_until(READY)
        app.send(b'{"id":1}\0')
        app.request(id=1, type=1, code="giant")
        self.assert_messages(app, b'{"id":1, "status":0}')
        self.stage.wait_for_log("effect giant: applied (id=1 dur=0 qty=1)")
        host.ask("quit")
        host.wait(30)
        return self.stage.log_lines()

    def lines_with(self, texts, lines):
        return [text for text in texts if any(text in line for line in lines)]

    def test_by_default_traffic_and_connections_are_logged(self):
        lines = self.play(b"# nothing set\r\n[Kestrune]\r\n")
        self.assertEqual(self.lines_with(TRAFFIC, lines), list(TRAFFIC))
        self.assertTrue(any("Connected to Kestrune" in line for line in lines))

    def test_traffic_can_be_left_out(self):
        lines = self.play(b"[Log]\r\n  LogTcpMessages = off ; too much\r\n")
        self.assertEqual(self.lines_with(TRAFFIC, lines), [])
        self.assertTrue(any("Connected to Kestrune" in line for line in lines))

    def test_connections_can_be_left_out(self):
        lines = self.play(b"LogConnectionEvents=no")
        self.assertEqual(self.lines_with(TRAFFIC, lines), list(TRAFFIC))
        self.assertEqual(self.lines_with(("Connecting", "Connected", "TCP connect failed", "disconnected"), lines), [])

    def test_the_hint_names_the_pack(self):
        self.stage.settings.write_bytes("PackName = Gr\u00fcne Pack ; mine\n".encode())
        self.stage.start_host("--still")
        self.stage.wait_for_log("(is Kestrune running with Gr\u00fcne Pack pack loaded?)")

    def test_random_bytes_do_no_harm(self):
        generator = random.Random(2)
        noise = b"\n".join(b"=" + generator.randbytes(200) + b"=" + generator.randbytes(20) for _ in range(200))
        noise = noise.replace(b"\x1a", b"")  # ends a text on Windows
        lines = self.play(noise + b"\nLogTcpMessages=off")
        self.assertEqual(self.lines_with(TRAFFIC, lines), [])


if __name__ == "__main__":
    unittest.main()
