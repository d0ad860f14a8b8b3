"""Paths and command lines of the built programs: native ones, or Windows ones under Wine."""

import os
import pathlib
import subprocess


class Programs:
    """The host, the library and the app in one build folder."""

    def __init__(self, folder, emulator=None):
        self.folder = pathlib.Path(folder).resolve()
        self.emulator = str(pathlib.Path(emulator).resolve()) if emulator else None
        self.is_windows = (self.folder / "duskhollow.exe").exists()
        suffix = ".exe" if self.is_windows else ""
        self.host = self.folder / f"duskhollow{suffix}"
        self.app = self.folder / f"kestrune{suffix}"
        self.library = self.folder / f"duskhollow_ks_tcp{'.dll' if self.is_windows else '.so'}"

    def missing(self):
        """The files that have not been built."""
        return [file for file in (self.host, self.app, self.library) if not file.exists()]

    def command(self, program, *arguments):
        """The argument list that starts `program`."""
        return ([self.emulator] if self.emulator else []) + [str(program), *map(str, arguments)]

    def path_text(self, path):
        """`path` as the programs expect it: under Wine, a Windows path."""
        if not self.is_windows:
            return str(path)
        return "Z:" + str(path).replace("/", "\\")

    def prepare(self):
        """Lets Wine set up its prefix, which takes many seconds the first time."""
        if self.emulator:
            subprocess.run(self.command("cmd", "/c", "exit"), check=True, timeout=300, env=os.environ,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
