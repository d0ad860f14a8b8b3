#!/usr/bin/env python3
"""Changes the bytes of the shipped library and expects pe_file.py to complain about each change: a check that could not
read its subject any more would find nothing.
"""
import pathlib
import struct
import sys
import unittest

import pefile

import pe_file

CONTENT = pathlib.Path(sys.argv.pop()).read_bytes()


def clear_flag(value):
    return lambda library: setattr(library.OPTIONAL_HEADER, "DllCharacteristics",
                                   library.OPTIONAL_HEADER.DllCharacteristics & ~value)


def strip_relocations(library):
    library.FILE_HEADER.Characteristics |= 0x1


def delay_an_import(library):
    library.OPTIONAL_HEADER.DATA_DIRECTORY[13].VirtualAddress = 0x1000


def lose_the_imports(library):
    library.OPTIONAL_HEADER.DATA_DIRECTORY[1].VirtualAddress = 0


def keep_the_time(library):
    library.FILE_HEADER.TimeDateStamp = 1


def export_three_functions(library):
    address = library.sections[0].VirtualAddress
    library.set_bytes_at_rva(address, struct.pack("<10I", 0, 0, 0, address, 1, 3, 0, address, 0, 0))
    library.OPTIONAL_HEADER.DATA_DIRECTORY[0].VirtualAddress = address
    library.OPTIONAL_HEADER.DATA_DIRECTORY[0].Size = 40


def import_by_number(library):  # 13 is listen
    sockets = next(dll for dll in library.DIRECTORY_ENTRY_IMPORT if dll.dll == b"WS2_32.dll")
    sockets.imports[0].struct_table.AddressOfData = 1 << 63 | 13


def make_code_writable(library):
    library.sections[0].Characteristics |= 0x80000000


HEADERS = (
    (clear_flag(0x20), "HIGH_ENTROPY_VA is missing"),
    (clear_flag(0x40), "DYNAMIC_BASE is missing"),
    (clear_flag(0x100), "NX_COMPAT is missing"),
    (strip_relocations, "can't be moved to another address"),
    (delay_an_import, "imports something only when it is called"),
    (lose_the_imports, "imports that can't be read"),
    (keep_the_time, "the link's time is in it, so that no two links are equal"),
    (export_three_functions, "exports 3 names"),
    (import_by_number, "imports listen of WS2_32.dll"),
    (make_code_writable, "section .text is writable and executable"),
)
TEXTS = (
    (b"WS2_32.dll", b"WS2_33.dll", "imports connect of WS2_33.dll"),
    (b"connect\0", b"bind\0\0\0\0", "imports bind of WS2_32.dll"),
    (b"strerror\0", b"_popen\0\0\0", "imports _popen of msvcrt.dll"),
    (b"stack smashing detected", b"stack smashing forgotten", "has no stack protector"),
    ("advapi32".encode("utf-16-le"), "advapi33".encode("utf-16-le"), "may load advapi33.dll, wherever that lies"),
    (f"FileVersion\0\0{pe_file.VERSION}".encode("utf-16-le"), "FileVersion\0\0009.0.0".encode("utf-16-le"),
     f"FileVersion is 9.0.0, not {pe_file.VERSION}"),
)


class PeFile(unittest.TestCase):
    def test_a_changed_header_is_reported(self):
        for change, complaint in HEADERS:
            with self.subTest(complaint):
                library = pefile.PE(data=CONTENT)
                change(library)
                self.assertIn(complaint, pe_file.complaints(bytes(library.write())))

    def test_a_changed_text_is_reported(self):
        for text, other, complaint in TEXTS:
            with self.subTest(complaint):
                self.assertTrue(text in CONTENT)
                self.assertIn(complaint, pe_file.complaints(CONTENT.replace(text, other)))

    def test_a_longer_file_is_reported(self):
        longer = CONTENT + bytes(pe_file.LARGEST_SIZE)
        self.assertIn(f"{len(longer)} bytes are more than {pe_file.LARGEST_SIZE}", pe_file.complaints(longer))


if __name__ == "__main__":
    unittest.main()
