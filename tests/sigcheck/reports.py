"""Compares sigcheck's reports about small builds of the host with those recorded in reports.txt.

    reports.py [--record] FILE COMMAND...

COMMAND runs sigcheck. With --record, updates FILE. The first lines of reports.txt explain its format.
"""
import difflib
import functools
import json
import pathlib
import re
import shlex
import struct
import subprocess
import sys
import tempfile

NAMES = ("wcm", "gdm", "gm", "efm", "lem", "cdf", "fa", "csr", "warp", "item", "itemref", "patch")
HEADER = pathlib.Path(__file__).resolve().parents[2] / "src/game/signatures.h"
TEXTS = re.findall(r'Signature(?: kHiddenPatch)?\("(.+?)"\)', HEADER.read_text(encoding="utf-8"))
SIGNATURES = dict(zip(NAMES, TEXTS, strict=True))

HEADERS_SIZE = 0x400
SECTION_TABLE, SECTION_HEADER_SIZE = 0x188, 40
FUNCTION_TABLE, UNWINDING, CHAINED_UNWINDING = 0x4000, 0x4800, 0x4804
ITEM_FUNCTION, ITEM_REFERENCE = 0x5605B0, 0x5AB639  # the fixed offsets
ACCESS = {"none": 0x40, "rw": 0xC0000040, "rx": 0x60000020, "rwx": 0xE0000020}


class Build:
    """A small 64-bit executable that contains every signature once. Its methods are the steps in reports.txt."""

    def __init__(self):
        self.image = bytearray(b"\x90" * 0x7000)
        self.fields = {  # name: offset in the file, format, value
            "magic": (0x00, "<H", 0x5A4D),
            "nt_headers": (0x3C, "<I", 0x80),
            "nt_magic": (0x80, "<I", 0x4550),
            "machine": (0x84, "<H", 0x8664),
            "section_count": (0x86, "<H", 0),
            "optional_header_size": (0x94, "<H", 0xF0),
            "optional_header_kind": (0x98, "<H", 0x20B),
            "section_alignment": (0xB8, "<I", 0x1000),
            "image_size": (0xD0, "<I", 0),
            "headers_size": (0xD4, "<I", HEADERS_SIZE),
            "directory_count": (0x104, "<I", 16),
            "function_table": (0x120, "<I", FUNCTION_TABLE),
            "function_table_size": (0x124, "<I", 0),
        }
        self.stored = []  # the begin and the end in the image of each section's stored bytes
        self.file_size = None
        self.add_section(".text", 0x1000, 0xF41, 0x1000, "rx")
        self.add_section(".text1", 0x2000, 0x1000, 0x1000, "rx")
        self.add_section(".text2", 0x3000, 0x2000, 0x2000, "rwx")
        self.add_section(".data", 0x5000, 0xF00, 0xA00, "rw")
        self.add_section(".bss", 0x6000, 0x1000, 0, "rw")
        self.put(UNWINDING, 1)
        self.put(CHAINED_UNWINDING, 1 | 4 << 3)
        for index, name in enumerate(NAMES):
            self.plant(name, self.rva_of(name), 0x5000 + 8 * index)

    def file(self):
        file = bytearray(HEADERS_SIZE)
        for offset, layout, value in self.fields.values():
            struct.pack_into(layout, file, offset, value)
        for begin, end in self.stored:
            file += self.image[begin:end]
        return file[:self.file_size]

    def add_section(self, name, rva, size, stored, access):
        header = SECTION_TABLE + SECTION_HEADER_SIZE * len(self.stored)
        offset = HEADERS_SIZE + sum(end - begin for begin, end in self.stored)
        self.fields |= {
            f"{name}.name": (header, "<Q", int.from_bytes(name.encode(), "little")),
            f"{name}.size": (header + 0x08, "<I", size),
            f"{name}.rva": (header + 0x0C, "<I", rva),
            f"{name}.stored": (header + 0x10, "<I", stored),
            f"{name}.offset": (header + 0x14, "<I", offset if stored else 0),
            f"{name}.access": (header + 0x24, "<I", ACCESS[access]),
        }
        self.stored.append((rva, rva + stored))
        self.set("section_count", len(self.stored))
        self.set("image_size", rva + 0x1000)

    def put(self, rva, number):
        struct.pack_into("<I", self.image, rva, number & 0xFFFFFFFF)

    @staticmethod
    def rva_of(name):
        return 0x1100 + 0x100 * NAMES.index(name)

    def plant(self, name, rva, variable=0x5000):
        signature = SIGNATURES[name]
        code = bytes.fromhex(signature.replace("??", "00"))
        self.image[rva:rva + len(code)] = code
        # In a signature that leads to a variable, the first four unknown bytes are the displacement.
        displacement = signature.find("?? ?? ?? ??") // 3
        if displacement >= 0:
            self.put(rva + displacement, variable - (rva + 7))

    def repeat(self, name, rva, times):
        for i in range(times):
            self.plant(name, rva + 0x10 * i)

    def change(self, rva):
        self.image[rva] ^= 1

    def damage(self, name, byte=0):
        self.change(self.rva_of(name) + byte)

    def function(self, begin, end, unwinding=UNWINDING):
        *_, size = self.fields["function_table_size"]
        struct.pack_into("<3I", self.image, FUNCTION_TABLE + size, begin, end, unwinding)
        self.set("function_table_size", size + 12)

    def fixed_items(self, variable, access):
        self.image.extend(bytes(0x5AC000 - len(self.image)))
        self.add_section(".items", ITEM_FUNCTION & ~0xFFF, 0x1000, 0x1000, "rx")
        self.add_section(".itemref", ITEM_REFERENCE & ~0xFFF, 0x1000, 0x1000, access)
        self.put(ITEM_REFERENCE, variable - (ITEM_REFERENCE + 4))

    def set(self, field, value):
        offset, layout, _ = self.fields[field]
        self.fields[field] = offset, layout, value

    def truncate(self, file_size):
        self.file_size = file_size


def write_build(path, steps):
    build = Build()
    for step in steps:
        name, *words = step.split()
        getattr(build, name)(*(int(word, 0) if word[0].isdigit() else word for word in words))
    path.write_bytes(build.file())


def lines_of_json(name, value):
    """Returns a line for each field, and for each entry of a list, so that differences are easy to read."""
    if isinstance(value, dict):
        return [line for key, field in value.items() for line in lines_of_json(f"{name}.{key}", field)]
    entries = value if isinstance(value, list) else [value]
    return [f"{name}: {json.dumps(entry, ensure_ascii=False)}" for entry in entries]


class Sigcheck:
    def __init__(self, command, folder):
        self.command = command
        self.folder = folder
        write_build(folder / "intact 猫.exe", ())

    @functools.cache  # most cases need the report about the intact build
    def run(self, steps, arguments):
        write_build(self.folder / "host.exe", steps)
        done = subprocess.run([*self.command, *arguments], cwd=self.folder, capture_output=True, encoding="utf-8",
                              check=False)
        if done.stdout.startswith("{"):
            output = lines_of_json("json", json.loads(done.stdout))
        else:
            output = done.stdout.splitlines()
        return [f"exit status {done.returncode}", *done.stderr.splitlines(), *output]

    def lines_to_record(self, case):
        steps = tuple(case.split("; "))
        arguments = ("host.exe",)
        if steps[-1].startswith("run"):
            _, *arguments = shlex.split(steps[-1])
            steps = steps[:-1]
        report = self.run(steps, tuple(arguments))
        if not steps:
            return report
        # A wider cell would change the spaces of the whole table.
        intact, changed = ([" ".join(line.split()) for line in lines]
                           for lines in (self.run((), tuple(arguments)), report))
        differences = [line for line in difflib.ndiff(intact, changed) if line.startswith(("-", "+"))]
        return min(differences, report, key=len)


def main(arguments):
    is_recording = arguments[0] == "--record"
    path, *command = arguments[is_recording:]
    file = pathlib.Path(path)
    recorded = file.read_text(encoding="utf-8")
    with tempfile.TemporaryDirectory() as folder:
        sigcheck = Sigcheck(command, pathlib.Path(folder))
        # A case ends at the next case or comment.
        actual = re.sub(r"^> (.*)\n(?:(?![>#]).*\n)*",
                        lambda case: "\n".join([f"> {case[1]}", *sigcheck.lines_to_record(case[1]), "\n"]),
                        recorded, flags=re.MULTILINE).rstrip() + "\n"
    if is_recording:
        file.write_text(actual, encoding="utf-8")
    elif actual != recorded:
        sys.exit("\n".join(difflib.unified_diff(recorded.splitlines(), actual.splitlines(), "recorded", "actual",
                                                lineterm="")))


if __name__ == "__main__":
    main(sys.argv[1:])
