"""Tests a release: installs, runs and removes it as a player would."""

import hashlib
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest
import zipfile

from patience import PATIENCE
from scripted_app import ScriptedApp
from stage import LOG_NAME, PROGRAMS, READY

from host import Host  # in scripts/lib, which `stage` adds to sys.path

PACKAGE = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "package"


def make_release(folder):
    subprocess.run([PACKAGE, "--build", PROGRAMS.folder, "--output", folder], check=True, stdout=subprocess.DEVNULL)
    return {line.split()[1]: line.split()[0] for line in (folder / "SHA256SUMS").read_text().splitlines()}


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(tempfile.mkdtemp(prefix="bridge-test-"))
        cls.addClassCleanup(shutil.rmtree, cls.folder)
        cls.sums = make_release(cls.folder / "release")
        cls.release = next(name for name in cls.sums if not name.endswith("-symbols.zip"))
        with zipfile.ZipFile(cls.folder / "release" / cls.release) as archive:
            archive.extractall(cls.folder)
        cls.unpacked = cls.folder / cls.release.removesuffix(".zip")

    def test_it_is_reproducible(self):
        self.assertEqual(make_release(self.folder / "again"), self.sums)
        for name, checksum in self.sums.items():
            self.assertEqual(hashlib.sha256((self.folder / "release" / name).read_bytes()).hexdigest(), checksum)

    def test_the_licenses_of_third_party_code_are_included(self):
        for name, words in (("nlohmann-json.txt", "Permission is hereby granted"),
                            ("cli11.txt", "Redistribution and use in source and binary forms"),
                            ("fmt.txt", "Permission is hereby granted"), ("boost.txt", "Boost Software License"),
                            ("mingw-w64.txt", "mingw-w64"), ("gcc.txt", "GCC RUNTIME LIBRARY EXCEPTION")):
            self.assertIn(words, (self.unpacked / "licenses" / name).read_text("utf-8"), name)

    def test_the_symbols_match_the_library(self):
        symbols = self.release.replace(".zip", "-symbols.zip")
        with zipfile.ZipFile(self.folder / "release" / symbols) as archive:
            names = [name for name in archive.namelist() if name.endswith("duskhollow_ks_tcp.dll.debug")]
            checksum = archive.getinfo(names[0]).CRC
        library = (self.unpacked / "duskhollow_ks_tcp.dll").read_bytes()
        # The library's debug link is the symbol file's name, padded to a multiple of 4 bytes, and that file's checksum.
        self.assertRegex(library, rb"duskhollow_ks_tcp\.dll\.debug\0{1,4}" + re.escape(checksum.to_bytes(4, "little")))

    def test_it_can_be_installed_run_and_removed(self):
        game = self.folder / "game"
        game.mkdir()
        executable = pathlib.Path(shutil.copy(self.unpacked / "tools" / "duskhollow.exe", game))
        library = pathlib.Path(shutil.copy(self.unpacked / "duskhollow_ks_tcp.dll", game))
        shutil.copy(self.unpacked / "Kestrune.ini", game)
        for _ in range(2):  # the second run renames the first one's log to .prev
            self.run_game(executable, library)
        self.assertIn("game link initialized", (game / LOG_NAME).read_text("utf-8"))

        instructions = (self.unpacked / "INSTALL.txt").read_text("utf-8")
        removal = instructions.partition("Remove it completely")[2]
        listed = re.findall(r"^  (\S+)$", removal, re.MULTILINE)
        self.assertEqual(sorted(listed), sorted(file.name for file in game.iterdir() if file != executable))

    def run_game(self, executable, library):
        app = ScriptedApp()
        self.addCleanup(app.close)
        with Host(PROGRAMS, "--still", host=executable, library=library, env=dict(os.environ)) as host:
            host.ask("names", PATIENCE)
            app.accept()
            app.skip_until(READY)
            app.request(id=1, type=1, code="giant")
            self.assertEqual(app.message(), b'{"id":1, "status":0}')
        app.close()


if __name__ == "__main__":
    unittest.main()
