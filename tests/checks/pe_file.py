#!/usr/bin/env python3
"""Fails when the shipped library is not the file that a host can load safely and a virus scanner can judge.

    pe_file.py DLL
"""
import pathlib
import re
import struct
import sys

LARGEST_SIZE = 400 * 1024
VERSION = "1.0.0"
# What the library may ask of the system. Two DLLs serve the compiler's runtime as well, which differs from release to
# release: of them it may ask anything but what is listed below. Of the others it may ask what is named here: the network's
# has no function to listen with.
RUNTIME_DLLS = {"kernel32.dll", "msvcrt.dll"}
ALLOWED = {
    "advapi32.dll": {"CryptAcquireContextA", "CryptAcquireContextW", "CryptGenRandom", "CryptReleaseContext"},
    "gdi32.dll": {"CreateFontA", "CreateSolidBrush", "DeleteObject", "SelectObject", "SetBkMode", "SetTextColor"},
    "shell32.dll": {"SHGetFolderPathW"},
    "user32.dll": {
        "BeginPaint", "ClientToScreen", "CreateWindowExA", "DefWindowProcA", "DispatchMessageA", "DrawTextA", "EndPaint",
        "EnumWindows", "FillRect", "GetClientRect", "GetMessageA", "GetWindowThreadProcessId", "InvalidateRect",
        "IsWindowVisible", "RegisterClassA", "SetLayeredWindowAttributes", "SetTimer", "SetWindowPos", "ShowWindow",
        "TranslateMessage",
    },
    "ws2_32.dll": {
        "WSAGetLastError", "WSAGetOverlappedResult", "WSARecv", "WSASocketW", "WSAStartup", "closesocket", "connect",
        "freeaddrinfo", "getaddrinfo", "send", "setsockopt", "shutdown",
    },
}
# Starting programs, reaching into other processes, loading libraries. One way to load is in the runtime's random numbers,
# which nothing calls; what it would load is looked at instead.
FORBIDDEN_IN_RUNTIME = re.compile(
    r"CreateProcess|WinExec|^system$|^_w?(spawn|exec|popen|wsystem)|(Read|Write)ProcessMemory|VirtualAllocEx"
    r"|VirtualProtectEx|CreateRemoteThread|QueueUserAPC|CreateToolhelp32|LoadLibrary(A|Ex|Packaged)|LoadModule"
    r"|SetDllDirectory|AddDllDirectory|CreateNamedPipe")
# The system takes these from its own folder, whatever lies beside the host.
LOADABLE_LIBRARIES = {"advapi32.dll", "msvcrt.dll"}
OWN_NAME = "duskhollow_ks_tcp.dll"  # stands in the version resource
REQUIRED_CHARACTERISTICS = {0x0020: "HIGH_ENTROPY_VA", 0x0040: "DYNAMIC_BASE", 0x0100: "NX_COMPAT"}
MACHINE_X64 = 0x8664
FILE_IS_DLL = 0x2000
RELOCATIONS_STRIPPED = 0x0001
PE32_PLUS = 0x20B
SECTION_EXECUTABLE = 0x2000_0000
SECTION_WRITABLE = 0x8000_0000
EXPORTS, IMPORTS, RESOURCES, RELOCATIONS, DELAYED_IMPORTS = 0, 1, 2, 5, 13
RESOURCE_TYPE_VERSION = 16


class NotAnImage(Exception):
    pass


class Image:
    """A PE32+ file: headers, sections and what lies at an address."""

    def __init__(self, content):
        self.content = content
        if content[:2] != b"MZ":
            raise NotAnImage("no DOS header")
        header = self.u32(0x3C)
        if content[header:header + 4] != b"PE\0\0":
            raise NotAnImage("no PE header")
        self.file_header = header + 4
        self.optional_header = self.file_header + 20
        if self.u16(self.optional_header) != PE32_PLUS:
            raise NotAnImage("not a 64-bit image")
        self.section_headers = self.optional_header + self.u16(self.file_header + 16)

    def u16(self, offset):
        return struct.unpack_from("<H", self.content, offset)[0]

    def u32(self, offset):
        return struct.unpack_from("<I", self.content, offset)[0]

    def text(self, offset):
        return self.content[offset:self.content.index(b"\0", offset)].decode("ascii")

    def machine(self):
        return self.u16(self.file_header)

    def timestamp(self):
        return self.u32(self.file_header + 4)

    def file_characteristics(self):
        return self.u16(self.file_header + 18)

    def dll_characteristics(self):
        return self.u16(self.optional_header + 70)

    def directory(self, index):
        """Address and size; both 0 when the image has none."""
        if index >= self.u32(self.optional_header + 108):
            return 0, 0
        return struct.unpack_from("<II", self.content, self.optional_header + 112 + 8 * index)

    def sections(self):
        """Name, virtual size, address, raw size, raw offset, characteristics."""
        for index in range(self.u16(self.file_header + 2)):
            header = self.section_headers + 40 * index
            name = self.content[header:header + 8].rstrip(b"\0").decode("ascii")
            yield (name, *struct.unpack_from("<IIII", self.content, header + 8), self.u32(header + 36))

    def offset(self, address):
        for _, virtual_size, start, raw_size, raw_offset, _ in self.sections():
            if start <= address < start + max(virtual_size, raw_size):
                return raw_offset + address - start
        raise NotAnImage(f"no section holds address {address:#x}")

    def exports(self):
        """How many names and numbers it exports."""
        address, _ = self.directory(EXPORTS)
        if address == 0:
            return 0
        table = self.offset(address)
        return max(self.u32(table + 20), self.u32(table + 24))

    def imports(self):
        """Names of the DLLs it needs, each with the functions it needs of it; a function without a name is its number."""
        address, _ = self.directory(IMPORTS)
        needed = []
        descriptor = self.offset(address) if address else None
        while descriptor is not None and self.u32(descriptor + 12) != 0:
            names = self.u32(descriptor) or self.u32(descriptor + 16)
            needed.append((self.text(self.offset(self.u32(descriptor + 12))), list(self.functions(self.offset(names)))))
            descriptor += 20
        return needed

    def functions(self, entry):
        is_number = 1 << 63
        while (value := struct.unpack_from("<Q", self.content, entry)[0]) != 0:
            yield str(value & 0xFFFF) if value & is_number else self.text(self.offset(value) + 2)
            entry += 8

    def is_movable(self):
        _, size = self.directory(RELOCATIONS)
        return size > 0 and not self.file_characteristics() & RELOCATIONS_STRIPPED

    def version_resource(self):
        """The bytes of the first version resource; empty when there is none."""
        address, _ = self.directory(RESOURCES)
        if address == 0:
            return b""
        root = self.offset(address)
        is_directory = 0x8000_0000

        def entries(directory):
            count = self.u16(directory + 12) + self.u16(directory + 14)
            return [struct.unpack_from("<II", self.content, directory + 16 + 8 * i) for i in range(count)]

        for kind, child in entries(root):
            if kind != RESOURCE_TYPE_VERSION:
                continue
            while child & is_directory:  # down through name and language
                child = entries(root + (child & ~is_directory))[0][1]
            data = self.offset(self.u32(root + child))
            return self.content[data:data + self.u32(root + child + 4)]
        return b""


def version_text(resource, key):
    """The text under `key` in a version resource; None when it isn't there."""
    wanted = (key + "\0").encode("utf-16-le")
    at = resource.find(wanted)
    if at < 0:
        return None
    value = resource[at + len(wanted):].decode("utf-16-le", errors="replace").lstrip("\0")
    return value.split("\0")[0]


def may_import(dll, function):
    if dll in RUNTIME_DLLS:
        return not FORBIDDEN_IN_RUNTIME.search(function)
    return function in ALLOWED.get(dll, ())


def library_names(content):
    """The wide texts of the file that name a library."""
    texts = re.findall(rb"(?:[\x20-\x7e]\0)+\.\0d\0l\0l\0(?=\0\0)", content, re.IGNORECASE)
    return {text.decode("utf-16-le").lower() for text in texts}


def complaints(content):
    """Every reason against shipping a file of these bytes."""
    image = Image(content)
    found = []
    if image.machine() != MACHINE_X64 or not image.file_characteristics() & FILE_IS_DLL:
        found.append("not a 64-bit DLL")
    if image.exports() != 0:
        found.append(f"exports {image.exports()} names")
    for dll, functions in image.imports():
        found += [f"imports {name} of {dll}" for name in functions if not may_import(dll.lower(), name)]
    if image.directory(DELAYED_IMPORTS) != (0, 0):
        found.append("imports something only when it is called")
    for name in library_names(content) - LOADABLE_LIBRARIES - {OWN_NAME}:
        found.append(f"may load {name}, wherever that lies")
    if not image.is_movable():
        found.append("can't be moved to another address")
    if b"stack smashing detected" not in content:
        found.append("has no stack protector")
    for bit, name in REQUIRED_CHARACTERISTICS.items():
        if not image.dll_characteristics() & bit:
            found.append(f"{name} is missing")
    for section in image.sections():
        if section[-1] & SECTION_WRITABLE and section[-1] & SECTION_EXECUTABLE:
            found.append(f"section {section[0]} is writable and executable")
    for key in ("FileVersion", "ProductVersion"):
        text = version_text(image.version_resource(), key)
        if text != VERSION:
            found.append(f"{key} is {text}, not {VERSION}")
    if image.timestamp() != 0:
        found.append("the link's time is in it, so that no two links are equal")
    if len(content) > LARGEST_SIZE:
        found.append(f"{len(content)} bytes are more than {LARGEST_SIZE}")
    return found


def main(arguments):
    content = pathlib.Path(arguments[0]).read_bytes()
    try:
        found = complaints(content)
    except (NotAnImage, struct.error, ValueError) as error:
        found = [f"not an image: {error}"]
    for complaint in found:
        print(complaint)
    print(f"{len(content)} bytes, {len(found)} complaints")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
