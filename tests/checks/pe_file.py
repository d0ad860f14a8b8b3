#!/usr/bin/env python3
"""Fails when the shipped library is not the file that a host can load safely and a virus scanner can judge.

    pe_file.py DLL
"""
import os
import pathlib
import re
import subprocess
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
# Starting programs, reaching into other processes, loading libraries. One way to load is in the runtime's random
# numbers, which nothing calls; what it would load is looked at instead.
FORBIDDEN_IN_RUNTIME = re.compile(
    r"CreateProcess|WinExec|^system$|^_w?(spawn|exec|popen|wsystem)|(Read|Write)ProcessMemory|VirtualAllocEx"
    r"|VirtualProtectEx|CreateRemoteThread|QueueUserAPC|CreateToolhelp32|LoadLibrary(A|Ex|Packaged)|LoadModule"
    r"|SetDllDirectory|AddDllDirectory|CreateNamedPipe")
# The system takes these from its own folder, whatever lies beside the host.
LOADABLE_LIBRARIES = {"advapi32.dll", "msvcrt.dll"}
OWN_NAME = "duskhollow_ks_tcp.dll"  # stands in the version resource
DUMP = ("x86_64-w64-mingw32-objdump", "--private-headers", "--section-headers")
# What the dump must say, and what is wrong when it does not.
PROMISES = [
    (r"^Magic\s+020b\s", "not a 64-bit image"),
    (r"^\tDLL$", "not a DLL"),
    (r"^\t+HIGH_ENTROPY_VA$", "HIGH_ENTROPY_VA is missing"),
    (r"^\t+DYNAMIC_BASE$", "DYNAMIC_BASE is missing"),
    (r"^\t+NX_COMPAT$", "NX_COMPAT is missing"),
    (r"^Entry 5 \w+ 0*[1-9a-f]", "can't be moved to another address"),
    (r"^Entry d 0+ 0+ ", "imports something only when it is called"),
    (r"^\tDLL Name: KERNEL32.dll$", "imports that can't be read"),
    (r"^Time/Date\s+Thu Jan  1 00:00:00 1970$", "the link's time is in it, so that no two links are equal"),
]


def imports(dump):
    """The DLLs it needs with a function each; a function without a name is its number."""
    dll = None
    for line in dump.splitlines():
        if named := re.fullmatch(r"\tDLL Name: (.*)", line):
            dll = named[1]
        elif function := re.fullmatch(r"\t\w+\t +(\w+)  (\S+)", line):
            yield dll, function[1].lstrip("0") if function[2] == "<none>" else function[2]


def may_import(dll, function):
    if dll in RUNTIME_DLLS:
        return not FORBIDDEN_IN_RUNTIME.search(function)
    return function in ALLOWED.get(dll, ())


def exports(dump):
    """How many functions and names it exports."""
    counts = re.findall(r"^Number in:\n\tExport Address Table\s+(\w+)\n\t\[.*\] Table\s+(\w+)$", dump, re.MULTILINE)
    return max((int(count, 16) for pair in counts for count in pair), default=0)


def library_names(content):
    """The wide texts of the file that name a library."""
    texts = re.findall(rb"(?:[\x20-\x7e]\0)+\.\0d\0l\0l\0(?=\0\0)", content, re.IGNORECASE)
    return {text.decode("utf-16-le").lower() for text in texts}


def version_text(content, key):
    """The text under `key` in the version resource; None when it isn't there."""
    found = re.search(key.encode("utf-16-le") + rb"(?:\0\0)+((?:[\x20-\x7e]\0)+)", content)
    return found and found[1].decode("utf-16-le")


def dump_of(library):
    """What the linker's tool tells of that file."""
    return subprocess.run([*DUMP, library], stdout=subprocess.PIPE, text=True, errors="replace", check=True,
                          env={**os.environ, "LC_ALL": "C", "TZ": "UTC"}).stdout


def complaints(dump, content):
    """Every reason against shipping the library of these bytes, of which `dump` tells."""
    found = [complaint for pattern, complaint in PROMISES if not re.search(pattern, dump, re.MULTILINE)]
    if re.search(r"^\trelocations stripped$", dump, re.MULTILINE):
        found.append("has lost what it takes to be moved")
    if exports(dump) != 0:
        found.append(f"exports {exports(dump)} names")
    found += [f"imports {name} of {dll}" for dll, name in imports(dump) if not may_import(dll.lower(), name)]
    for name in library_names(content) - LOADABLE_LIBRARIES - {OWN_NAME}:
        found.append(f"may load {name}, wherever that lies")
    for name, flags in re.findall(r"^ +\d+ (\S+) .*\n +(.*)$", dump, re.MULTILINE):
        if "CODE" in flags and "READONLY" not in flags:
            found.append(f"section {name} is writable and executable")
    if b"stack smashing detected" not in content:
        found.append("has no stack protector")
    for key in ("FileVersion", "ProductVersion"):
        text = version_text(content, key)
        if text != VERSION:
            found.append(f"{key} is {text}, not {VERSION}")
    if len(content) > LARGEST_SIZE:
        found.append(f"{len(content)} bytes are more than {LARGEST_SIZE}")
    return found


def main(arguments):
    library = pathlib.Path(arguments[0])
    found = complaints(dump_of(library), library.read_bytes())
    for complaint in found:
        print(complaint)
    print(f"{len(found)} complaints")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
