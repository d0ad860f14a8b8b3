"""Gives each test its own folder with copies of the host and the library, and the bridge's settings and log."""

import contextlib
import os
import pathlib
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "lib"))

from host import Host  # noqa: E402
from programs import Programs  # noqa: E402
from patience import PATIENCE, wait_until  # noqa: E402
from scripted_app import ScriptedApp  # noqa: E402

LOG_NAME = "duskhollow_ks_tcp.log"
SUCCESS = b'{"id":%d, "status":0}'
NOT_APPLIED = b'{"id":%d, "status":3,"message":"effect could not be applied"}'
READY = b'{"id":0,"type":253,"state":1}'

if "BRIDGE_BUILD" not in os.environ:
    sys.exit("BRIDGE_BUILD must name the build folder (and BRIDGE_EMULATOR an emulator for its programs, if any)")
PROGRAMS = Programs(os.environ["BRIDGE_BUILD"], os.environ.get("BRIDGE_EMULATOR"))
PROGRAMS.prepare()


class Stage(contextlib.ExitStack):
    """Leaving the `with` block ends the hosts that `start_host` has started, and removes the folder."""

    def __init__(self):
        super().__init__()
        folder = pathlib.Path(self.enter_context(tempfile.TemporaryDirectory(prefix="bridge-test-")))
        for name in ("game", "bridge", "data"):
            (folder / name).mkdir()
        # Copies, not links: the bridge reads the settings beside the host's real path.
        self.host = pathlib.Path(shutil.copy(PROGRAMS.host, folder / "game"))
        self.library = pathlib.Path(shutil.copy(PROGRAMS.library, folder / "bridge"))
        self.settings = folder / "game" / "Kestrune.ini"
        self.log = folder / "bridge" / LOG_NAME
        self.data = folder / "data"

    def start_host(self, *options, env=None):
        """Starts a host. Returns it once it has loaded the library."""
        host = self.enter_context(self.begin_host(*options, env=env))
        host.ask("names", PATIENCE)
        return host

    def begin_host(self, *options, env=None):
        # The bridge's threads run until the process ends, which ThreadSanitizer would report as leaks.
        thread_checks = os.environ.get("TSAN_OPTIONS", "") + " report_thread_leaks=0"
        environment = {**os.environ, "TSAN_OPTIONS": thread_checks, "XDG_DATA_HOME": str(self.data), **(env or {})}
        return Host(PROGRAMS, *options, host=self.host, library=self.library, env=environment)

    def log_lines(self):
        """Returns the log's lines without their times, each byte as one character."""
        lines = self.log.read_bytes().decode("latin-1").split("\n")
        return [line.partition("] ")[2] for line in lines if line.startswith("[")]

    def wait_for_log(self, text):
        """Waits until a line of the log contains `text`. Returns all lines of the log."""
        if not wait_until(lambda: self.log.exists() and any(text in line for line in self.log_lines())):
            raise AssertionError(f"the log does not say '{text}': {self.log_lines()}")
        return self.log_lines()


class StageTest(unittest.TestCase):
    def setUp(self):
        self.stage = self.enterContext(Stage())

    def start_app(self):
        return self.enterContext(contextlib.closing(ScriptedApp()))

    def assert_messages(self, app, *expected):
        for message in expected:
            self.assertEqual(app.message(), message)

    def start_both(self, *host_options, env=None):
        """Starts an app and a host. Returns both once the game is ready."""
        app = self.start_app()
        host = self.stage.start_host(*host_options, env=env)
        app.accept()
        app.skip_until(READY)
        return app, host
