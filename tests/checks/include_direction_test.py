#!/usr/bin/env python3
"""Shows include_direction.py one file at a time: what it lets pass and what it complains of."""
import pathlib
import tempfile
import unittest

import include_direction

# File, line in it, whether it passes.
CASES = [
    ("src/bridge/a.cpp", '#include "connector/connector.h"', True),
    ("src/bridge/a.cpp", '#include "bridge/start.h"', True),
    ("src/connector/a.cpp", '#include "game/chains.h"', False),
    ("src/game/a.h", '#include "effects/catalogue.h"', False),
    ("src/support/a.cpp", '  #  include "connector/command.h"', False),
    ("src/platform/memory.h", '#include "support/log.h"', False),
    ("src/platform/linux/memory.cpp", '#include "support/log.h"', False),
    ("src/platform/linux/library_entry.cpp", '#include "bridge/start.h"', True),
    ("src/effects/a.cpp", '#include "standin/duskhollow/world.h"', False),
    ("src/effects/a.cpp", '#include "motion.h"', False),
    ("tests/game/a.cpp", '#include "standin/duskhollow/world.h"', True),
    ("standin/kestrune/a.cpp", '#include "tests/fakes/clock.h"', False),
    ("src/game/a.cpp", "#include <vector>", True),
    ("src/game/a.cpp", "#include <emmintrin.h>", True),
    ("src/game/a.cpp", "#include <windows.h>", False),
    ("src/game/a.cpp", "#include <sys/mman.h>", False),
    ("src/connector/a.cpp", "#include <asio.hpp>", False),
    ("tests/connector/a.cpp", "#include <asio.hpp>", True),
    ("tests/connector/a.cpp", "#include <unistd.h>", False),
    ("src/platform/a.h", "#include <windows.h>", False),
    ("src/platform/windows/a.cpp", "#include <windows.h>", True),
    ("tests/platform/linux/a.cpp", "#include <signal.h>", True),
    ("standin/duskhollow/windows/a.cpp", "#include <windows.h>", True),
    ("src/game/a.cpp", "#ifdef _WIN32", False),
    ("src/game/a.cpp", "#if defined(__linux__) && 1", False),
    ("tests/game/a.h", "# elif __MINGW32__", False),
    ("src/game/a.h", "#ifndef GAME_LINUXLIKE", True),
    ("src/game/a.cpp", "#if kDebug  // not on _WIN32", True),
    ("src/platform/windows/a.cpp", "#ifdef __MINGW32__", True),
]


class IncludeDirection(unittest.TestCase):
    def test_complains_of_exactly_what_points_the_wrong_way(self):
        for name, line, passes in CASES:
            with self.subTest(name=name, line=line), tempfile.TemporaryDirectory() as root:
                file = pathlib.Path(root) / name
                file.parent.mkdir(parents=True)
                file.write_text("#pragma once\n" + line + "\n", encoding="utf-8")
                found, files = include_direction.complaints(pathlib.Path(root))
                self.assertEqual(files, 1)
                self.assertEqual(len(found), 0 if passes else 1, found)
                if found:
                    self.assertTrue(found[0].startswith(f"{name}:2: "), found[0])

    def test_a_tree_without_sources_is_no_success(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(include_direction.main([root]), 1)


if __name__ == "__main__":
    unittest.main()
