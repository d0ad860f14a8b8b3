"""Gives each test its own folder with copies of the host and the library, and the bridge's settings and log."""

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
STARTED = b'{"id":%d, "status":0, "timeRemaining":%d}'
NOT_APPLIED = b'{"id":%d, "status":3,"message":"effect could not be applied"}'


def state(number):
    """Returns the game update that the bridge sends when the state changes to `number`."""
    return b'{"id":0,"type":253,"state":%d}' % number


LOADING = state(-6)
READY = state(1)

if "BRIDGE_BUILD" not in os.environ:
    sys.exit("BRIDGE_BUILD must name the build folder (and BRIDGE_EMULATOR an emulator for its programs, if any)")
PROGRAMS = Programs(os.environ["BRIDGE_BUILD"], os.environ.get("BRIDGE_EMULATOR"))
PROGRAMS.prepare()


class Stage:
    def __init__(self):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="bridge-test-"))
        # Copies, not links: the bridge reads the settings beside the host's real path.
        self.host = pathlib.Path(shutil.copy(PROGRAMS.host, self._make("game")))
        self.library = pathlib.Path(shutil.copy(PROGRAMS.library, self._make("bridge")))
        self.settings = self.folder / "game" / "Kestrune.ini"
        self.log = self.folder / "bridge" / LOG_NAME
        self.data = self._make("data")
        self.running = []

    def _make(self, name):
        (self.folder / name).mkdir()
        return self.folder / name

    def start_host(self, *options, env=None):
        """Starts a host. Returns it once it has loaded the library."""
        host = self.begin_host(*options, env=env)
        host.ask("names", PATIENCE)
        return host

    def begin_host(self, *options, env=None):
        # The bridge's threads run until the process ends, which ThreadSanitizer would report as leaks.
        thread_checks = os.environ.get("TSAN_OPTIONS", "") + " report_thread_leaks=0"
        environment = {**os.environ, "TSAN_OPTIONS": thread_checks, "XDG_DATA_HOME": str(self.data), **(env or {})}
        host = Host(PROGRAMS, *options, host=self.host, library=self.library, env=environment)
        self.running.append(host)
        return host

    def log_lines(self):
        """Returns the log's lines without their times, each byte as one character."""
        lines = self.log.read_bytes().decode("latin-1").split("\n")
        return [line.partition("] ")[2] for line in lines if line.startswith("[")]

    def wait_for_log(self, text, count=1):
        """Waits until `count` lines of the log contain `text`. Returns all lines of the log."""
        if not wait_until(lambda: self.log.exists() and sum(text in line for line in self.log_lines()) >= count):
            raise AssertionError(f"the log does not say '{text}' {count} times: {self.log_lines()}")
        return self.log_lines()

    def close(self):
        for host in self.running:
            host.__exit__()
        shutil.rmtree(self.folder)


class StageTest(unittest.TestCase):
    def setUp(self):
        self.stage = Stage()
        self.addCleanup(self.stage.close)

    def start_app(self):
        app = ScriptedApp()
        self.addCleanup(app.close)
        return app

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
