#!/usr/bin/env python3
"""Spoils the shipped library's bytes in every way that pe_file.py is there for, and expects the complaint."""
import pathlib
import struct
import sys
import tempfile
import unittest

import pe_file

LIBRARY = pathlib.Path(sys.argv.pop()).read_bytes()
FILE_HEADER = struct.unpack_from("<I", LIBRARY, 0x3C)[0] + 4
OPTIONAL_HEADER = FILE_HEADER + 20
CHARACTERISTICS = OPTIONAL_HEADER + 70
DIRECTORIES = OPTIONAL_HEADER + 112
FIRST_SECTION = OPTIONAL_HEADER + 240


def spoiled(form, offset, change):
    """The library with the number at `offset` changed."""
    content = bytearray(LIBRARY)
    struct.pack_into(form, content, offset, change(struct.unpack_from(form, content, offset)[0]))
    return bytes(content)


def with_other_text(text, other):
    assert len(text) == len(other) and text in LIBRARY
    return LIBRARY.replace(text, other)


def with_other_wide_text(text, other):
    return with_other_text(text.encode("utf-16-le"), other.encode("utf-16-le"))


def section(name):
    """Address and offset in the file."""
    header = LIBRARY.index(name.ljust(8, b"\0"), FIRST_SECTION)
    return struct.unpack_from("<I4xI", LIBRARY, header + 12)


def with_a_number_for_a_function():
    address, offset = section(b".idata")
    first = struct.unpack_from("<I", LIBRARY, offset)[0]
    return spoiled("<Q", offset + first - address, lambda _: 1 << 63 | 7)


class PeFile(unittest.TestCase):
    def complaints(self, content):
        with tempfile.NamedTemporaryFile() as file:
            file.write(content)
            file.flush()
            return set(pe_file.complaints(pathlib.Path(file.name)))

    def test_every_fault_is_told(self):
        cases = {
            "not a 64-bit image": spoiled("<H", OPTIONAL_HEADER, lambda _: 0x10B),
            "not a DLL": spoiled("<H", FILE_HEADER + 18, lambda value: value & ~0x2000),
            "exports 3 names": spoiled("<I", section(b".edata")[1] + 24, lambda _: 3),
            "of KERNAL32.dll": with_other_text(b"KERNEL32.dll", b"KERNAL32.dll"),
            "imports bindto_ of WS2_32.dll": with_other_text(b"connect\0", b"bindto_\0"),
            "imports WinExecX of msvcrt.dll": with_other_text(b"strerror\0", b"WinExecX\0"),
            "imports 7 of": with_a_number_for_a_function(),
            "only when it is called": spoiled("<Q", DIRECTORIES + 8 * 13, lambda _: 1 << 32 | 1),
            "may load advapi33.dll": with_other_wide_text("advapi32", "advapi33"),
            "can't be moved": spoiled("<I", DIRECTORIES + 8 * 5 + 4, lambda _: 0),
            "what it takes to be moved": spoiled("<H", FILE_HEADER + 18, lambda value: value | 1),
            "has no stack protector": with_other_text(b"stack smashing", b"stack_smashing"),
            "HIGH_ENTROPY_VA is missing": spoiled("<H", CHARACTERISTICS, lambda value: value & ~0x20),
            "DYNAMIC_BASE is missing": spoiled("<H", CHARACTERISTICS, lambda value: value & ~0x40),
            "NX_COMPAT is missing": spoiled("<H", CHARACTERISTICS, lambda value: value & ~0x100),
            "section .text is writable": spoiled("<I", FIRST_SECTION + 36, lambda value: value | 0x8000_0000),
            "FileVersion is 1.0.1": with_other_wide_text("FileVersion\0\0001.0.0", "FileVersion\0\0001.0.1"),
            "ProductVersion is None": with_other_wide_text("ProductVersion", "ProductVersiom"),
            "the link's time": spoiled("<I", FILE_HEADER + 4, lambda _: 1),
            "bytes are more than": LIBRARY + bytes(pe_file.LARGEST_SIZE),
            "not an image": LIBRARY[:200],
        }
        usual = self.complaints(LIBRARY)
        for complaint, content in cases.items():
            with self.subTest(complaint):
                added = self.complaints(content) - usual
                self.assertTrue(any(complaint in text for text in added), added)


if __name__ == "__main__":
    unittest.main()
