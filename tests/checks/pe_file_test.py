#!/usr/bin/env python3
"""Spoils the shipped library's bytes in every way that pe_file.py is there for, and expects the complaint."""
import pathlib
import struct
import sys
import unittest

import pe_file

LIBRARY = pathlib.Path(sys.argv.pop()).read_bytes()
IMAGE = pe_file.Image(LIBRARY)


def spoiled(form, offset, change):
    """The library with the number at `offset` changed."""
    content = bytearray(LIBRARY)
    struct.pack_into(form, content, offset, change(struct.unpack_from(form, content, offset)[0]))
    return bytes(content)


def with_other_text(text, other):
    assert len(text) == len(other) and text in LIBRARY
    return LIBRARY.replace(text, other)


# An export table needs only its counts here; the bytes of the relocations will do.
def with_exports():
    content = bytearray(LIBRARY)
    address, _ = IMAGE.directory(pe_file.RELOCATIONS)
    struct.pack_into("<II", content, IMAGE.optional_header + 112, address, 40)
    struct.pack_into("<II", content, IMAGE.offset(address) + 20, 3, 3)
    return bytes(content)


def with_a_number_for_a_function():
    address, _ = IMAGE.directory(pe_file.IMPORTS)
    first = IMAGE.offset(IMAGE.u32(IMAGE.offset(address)))
    assert IMAGE.imports()[0][0].lower() not in pe_file.RUNTIME_DLLS
    return spoiled("<Q", first, lambda _: 1 << 63 | 7)


class PeFile(unittest.TestCase):
    def test_every_fault_is_told(self):
        flags = IMAGE.optional_header + 70
        version = "FileVersion\0\0{}\0".format
        cases = {
            "not a 64-bit DLL": spoiled("<H", IMAGE.file_header + 18, lambda value: value & ~pe_file.FILE_IS_DLL),
            "exports 3 names": with_exports(),
            "of KERNAL32.dll": with_other_text(b"KERNEL32.dll", b"KERNAL32.dll"),
            "imports bindto_ of WS2_32.dll": with_other_text(b"connect\0", b"bindto_\0"),
            "imports WinExecX of msvcrt.dll": with_other_text(b"strerror\0", b"WinExecX\0"),
            "imports 7 of": with_a_number_for_a_function(),
            "only when it is called": spoiled("<I", IMAGE.optional_header + 112 + 8 * pe_file.DELAYED_IMPORTS, lambda _: 1),
            "may load advapi33.dll": with_other_text("advapi32".encode("utf-16-le"), "advapi33".encode("utf-16-le")),
            "can't be moved": spoiled("<H", IMAGE.file_header + 18, lambda value: value | pe_file.RELOCATIONS_STRIPPED),
            "has no stack protector": with_other_text(b"stack smashing", b"stack_smashing"),
            "HIGH_ENTROPY_VA is missing": spoiled("<H", flags, lambda value: value & ~0x20),
            "DYNAMIC_BASE is missing": spoiled("<H", flags, lambda value: value & ~0x40),
            "NX_COMPAT is missing": spoiled("<H", flags, lambda value: value & ~0x100),
            "section .text is writable": spoiled("<I", IMAGE.section_headers + 36, lambda value: value | 0x8000_0000),
            "FileVersion is 1.0.1": with_other_text(version("1.0.0").encode("utf-16-le"),
                                                    version("1.0.1").encode("utf-16-le")),
            "FileVersion is None": spoiled("<I", IMAGE.optional_header + 112 + 16, lambda _: 0),
            "the link's time": spoiled("<I", IMAGE.file_header + 4, lambda _: 1),
            "bytes are more than": LIBRARY + bytes(pe_file.LARGEST_SIZE),
        }
        for complaint, content in cases.items():
            with self.subTest(complaint):
                added = set(pe_file.complaints(content)) - set(pe_file.complaints(LIBRARY))
                self.assertTrue(any(complaint in text for text in added), added)

    def test_other_files_are_no_image(self):
        for content in (b"", b"MZ", b"\x7fELF" + bytes(100), LIBRARY[:200]):
            with self.subTest(content[:4]):
                with self.assertRaises((pe_file.NotAnImage, struct.error)):
                    pe_file.complaints(content)


if __name__ == "__main__":
    unittest.main()
