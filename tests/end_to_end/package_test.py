"""Tests a release: installs, runs and removes it as a player would."""

import pathlib
import re
import shutil
import subprocess
import tempfile
import unittest
import zlib

from patience import PATIENCE
from stage import LOG_NAME, PROGRAMS

from host import Host  # in scripts/lib, which `stage` adds to sys.path
from programs import Programs

PACKAGE = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "package"


def make_release(folder):
    subprocess.run([PACKAGE, "--build", PROGRAMS.folder, "--output", folder], check=True, stdout=subprocess.DEVNULL)


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = pathlib.Path(cls.enterClassContext(tempfile.TemporaryDirectory(prefix="bridge-test-")))
        make_release(cls.folder)
        symbols, release = sorted(cls.folder.glob("*.zip"))  # NAME-symbols.zip and NAME.zip
        shutil.unpack_archive(release, cls.folder)
        shutil.unpack_archive(symbols, cls.folder / "symbols")
        cls.unpacked = release.with_suffix("")

    def test_it_is_reproducible(self):
        make_release(self.folder / "again")
        subprocess.run(["sha256sum", "--check", "--quiet", self.folder / "SHA256SUMS"], check=True,
                       cwd=self.folder / "again")

    def test_the_licenses_of_third_party_code_are_included(self):
        for name, words in (("nlohmann-json.txt", "Permission is hereby granted"),
                            ("cli11.txt", "Redistribution and use in source and binary forms"),
                            ("fmt.txt", "Permission is hereby granted"), ("boost.txt", "Boost Software License"),
                            ("mingw-w64.txt", "mingw-w64"), ("gcc.txt", "GCC RUNTIME LIBRARY EXCEPTION")):
            self.assertIn(words, (self.unpacked / "licenses" / name).read_text("utf-8"), name)

    def test_the_symbols_match_the_library(self):
        symbols = self.folder / "symbols" / self.unpacked.name / "duskhollow_ks_tcp.dll.debug"
        checksum = zlib.crc32(symbols.read_bytes())
        library = (self.unpacked / "duskhollow_ks_tcp.dll").read_bytes()
        # The library's debug link is the symbol file's name, padded to a multiple of 4 bytes, and that file's checksum.
        self.assertRegex(library, rb"duskhollow_ks_tcp\.dll\.debug\0{1,4}" + re.escape(checksum.to_bytes(4, "little")))

    def test_it_can_be_installed_run_and_removed(self):
        game = self.folder / "game"
        game.mkdir()
        for file in ("tools/duskhollow.exe", "tools/kestrune.exe", "duskhollow_ks_tcp.dll", "Kestrune.ini"):
            shutil.copy(self.unpacked / file, game)
        programs = Programs(game, PROGRAMS.emulator)
        for _ in range(2):  # the second run renames the first one's log to .prev
            with Host(programs, "--still"):
                send = programs.command(programs.app, "send", "giant", "--wait", 1000 * PATIENCE, "--duration", 1)
                subprocess.run(send, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
        self.assertIn("game link initialized", (game / LOG_NAME).read_text("utf-8"))

        instructions = (self.unpacked / "INSTALL.txt").read_text("utf-8")
        removal = instructions.partition("Remove it completely")[2]
        listed = re.findall(r"^  (\S+)$", removal, re.MULTILINE)
        self.assertEqual(sorted(listed), sorted(file.name for file in game.iterdir() if file.suffix != ".exe"))


if __name__ == "__main__":
    unittest.main()
