#!/usr/bin/env python3
"""Fails when the shipped library is not the file that a host can load safely and a virus scanner can judge.

    pe_file.py DLL
"""
import pathlib
import re
import sys

import pefile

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


def imports(library):
    """The DLLs it needs with a function each; a function without a name is its number."""
    for dll in getattr(library, "DIRECTORY_ENTRY_IMPORT", ()):
        for function in dll.imports:
            yield dll.dll.decode("latin-1"), function.name.decode("latin-1") if function.name else str(function.ordinal)


def may_import(dll, function):
    if dll in RUNTIME_DLLS:
        return not FORBIDDEN_IN_RUNTIME.search(function)
    return function in ALLOWED.get(dll, ())


def exports(library):
    """How many functions and names it exports."""
    if not hasattr(library, "DIRECTORY_ENTRY_EXPORT"):
        return 0
    directory = library.DIRECTORY_ENTRY_EXPORT.struct
    return max(directory.NumberOfFunctions, directory.NumberOfNames)


def library_names(content):
    """The wide texts of the file that name a library."""
    texts = re.findall(rb"(?:[\x20-\x7e]\0)+\.\0d\0l\0l\0(?=\0\0)", content, re.IGNORECASE)
    return {text.decode("utf-16-le").lower() for text in texts}


def versions(library):
    """The texts of the version resource by their names."""
    texts = {}
    for entry in sum(getattr(library, "FileInfo", []), []):
        for table in getattr(entry, "StringTable", ()):
            texts.update(table.entries)
    return {name.decode("latin-1"): text.decode("latin-1") for name, text in texts.items()}


def complaints(content):
    """Every reason against shipping the library of these bytes."""
    library = pefile.PE(data=content)
    header, optional = library.FILE_HEADER, library.OPTIONAL_HEADER
    directories = {directory.name.removeprefix("IMAGE_DIRECTORY_ENTRY_"): directory
                   for directory in optional.DATA_DIRECTORY}
    imported = list(imports(library))
    found = [complaint for promise, complaint in (
        (optional.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS, "not a 64-bit image"),
        (header.IMAGE_FILE_DLL, "not a DLL"),
        (optional.IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA, "HIGH_ENTROPY_VA is missing"),
        (optional.IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "DYNAMIC_BASE is missing"),
        (optional.IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "NX_COMPAT is missing"),
        (not header.IMAGE_FILE_RELOCS_STRIPPED and directories["BASERELOC"].Size, "can't be moved to another address"),
        (not directories["DELAY_IMPORT"].VirtualAddress, "imports something only when it is called"),
        (any(dll.lower() == "kernel32.dll" for dll, _ in imported), "imports that can't be read"),
        (header.TimeDateStamp == 0, "the link's time is in it, so that no two links are equal"),
        (b"stack smashing detected" in content, "has no stack protector"),
        (exports(library) == 0, f"exports {exports(library)} names"),
        (len(content) <= LARGEST_SIZE, f"{len(content)} bytes are more than {LARGEST_SIZE}"),
    ) if not promise]
    found += [f"imports {name} of {dll}" for dll, name in imported if not may_import(dll.lower(), name)]
    found += [f"may load {name}, wherever that lies"
              for name in library_names(content) - LOADABLE_LIBRARIES - {OWN_NAME}]
    found += [f"section {section.Name.rstrip(bytes(1)).decode('latin-1')} is writable and executable"
              for section in library.sections if section.IMAGE_SCN_MEM_WRITE and section.IMAGE_SCN_MEM_EXECUTE]
    found += [f"{key} is {versions(library).get(key)}, not {VERSION}" for key in ("FileVersion", "ProductVersion")
              if versions(library).get(key) != VERSION]
    return found


def main(arguments):
    found = complaints(pathlib.Path(arguments[0]).read_bytes())
    for complaint in found:
        print(complaint)
    print(f"{len(found)} complaints")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
