#!/usr/bin/env python3
"""Spoils what the shipped library is told to be wherever pe_file.py finds faults by what is there, not by what is missing,
and expects the complaint: a check that could not read its subject any more would find nothing.
"""
import pathlib
import re
import sys
import unittest

import pe_file

LIBRARY = pathlib.Path(sys.argv.pop())


class PeFile(unittest.TestCase):
    def assert_told(self, complaint, dump, content):
        self.assertTrue(any(re.match(complaint, told) for told in pe_file.complaints(dump, content)), complaint)

    def test_what_must_not_be_there_is_told(self):
        dump, content = pe_file.dump_of(LIBRARY), LIBRARY.read_bytes()
        for text, other, complaint in (
                ("\n\tDLL\n", "\n\trelocations stripped\n\tDLL\n", "has lost what it takes to be moved"),
                ("Export Address Table \t\t00000000", "Export Address Table \t\t00000003", "exports 3 names"),
                ("DLL Name: WS2_32.dll", "DLL Name: WS2_33.dll", "imports connect of WS2_33.dll"),
                ("  connect\n", "  bind\n", "imports bind of WS2_32.dll"),
                ("  connect\n", "  <none>\n", r"imports \w+ of WS2_32.dll"),
                ("  strerror\n", "  _popen\n", "imports _popen of msvcrt.dll"),
                ("READONLY, CODE", "CODE", "section .text is writable and executable")):
            with self.subTest(complaint):
                self.assertIn(text, dump)
                self.assert_told(complaint, dump.replace(text, other), content)
        for text, other, complaint in (
                ("advapi32", "advapi33", "may load advapi33.dll"),
                ("FileVersion\0\0" + pe_file.VERSION, "FileVersion\0\0" + "9.0.0", "FileVersion is 9.0.0")):
            with self.subTest(complaint):
                wide, other_wide = text.encode("utf-16-le"), other.encode("utf-16-le")
                self.assertIn(wide, content)
                self.assert_told(complaint, dump, content.replace(wide, other_wide))


if __name__ == "__main__":
    unittest.main()
