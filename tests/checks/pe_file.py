"""Fails if the shipped library lacks a security feature, imports too much, or looks suspicious to virus scanners.

    pe_file.py DLL
"""
import pathlib
import re
import sys

import pefile

LARGEST_SIZE = 400 * 1024
VERSION = "1.0.0"
# The compiler's runtime imports functions from these DLLs. Each release of the compiler may import others, so all
# functions are allowed except those that match FORBIDDEN_IN_RUNTIME.
RUNTIME_DLLS = {"kernel32.dll", "msvcrt.dll"}
# The functions allowed from the other DLLs. None of them can listen on the network.
ALLOWED = {
    "advapi32.dll": {"CryptAcquireContextA", "CryptAcquireContextW", "CryptGenRandom", "CryptReleaseContext"},
    "gdi32.dll": {"CreateFontA", "CreateSolidBrush", "DeleteObject", "SelectObject", "SetBkMode", "SetTextColor"},
    "shell32.dll": {"SHGetFolderPathW"},
    "user32.dll": {
        "BeginPaint", "ClientToScreen", "CreateWindowExA", "DefWindowProcA", "DispatchMessageA", "DrawTextA",
        "EndPaint", "EnumWindows", "FillRect", "GetClientRect", "GetMessageA", "GetWindowThreadProcessId",
        "InvalidateRect", "IsWindowVisible", "RegisterClassA", "SetLayeredWindowAttributes", "SetTimer", "SetWindowPos",
        "ShowWindow", "TranslateMessage",
    },
    "ws2_32.dll": {
        "WSAGetLastError", "WSAGetOverlappedResult", "WSARecv", "WSASocketW", "WSAStartup", "closesocket", "connect",
        "freeaddrinfo", "getaddrinfo", "send", "setsockopt", "shutdown",
    },
}
# Functions that start programs, access other processes, load libraries or create named pipes. LoadLibraryW is allowed:
# the runtime's random number code imports it, but nothing calls that code. Instead, complaints() checks the DLL names
# in the file.
FORBIDDEN_IN_RUNTIME = re.compile(
    r"CreateProcess|WinExec|^system$|^_w?(spawn|exec|popen|wsystem)|(Read|Write)ProcessMemory|VirtualAllocEx"
    r"|VirtualProtectEx|CreateRemoteThread|QueueUserAPC|CreateToolhelp32|LoadLibrary(A|Ex|Packaged)|LoadModule"
    r"|SetDllDirectory|AddDllDirectory|CreateNamedPipe")
# DLL names that the file may contain. Windows loads these DLLs only from its system folder.
LOADABLE_LIBRARIES = {"advapi32.dll", "msvcrt.dll"}
OWN_NAME = "duskhollow_ks_tcp.dll"  # in the version resource


def may_import(dll, function):
    if dll in RUNTIME_DLLS:
        return not FORBIDDEN_IN_RUNTIME.search(function)
    return function in ALLOWED.get(dll, ())


def complaints(content):
    """Returns every reason not to ship a library with this content."""
    library = pefile.PE(data=content)
    header, optional = library.FILE_HEADER, library.OPTIONAL_HEADER
    directories = {directory.name.removeprefix("IMAGE_DIRECTORY_ENTRY_"): directory
                   for directory in optional.DATA_DIRECTORY}
    imports = [(dll.dll.decode("latin-1").lower(), (function.name or b"%d" % function.ordinal).decode("latin-1"))
               for dll in getattr(library, "DIRECTORY_ENTRY_IMPORT", ()) for function in dll.imports]
    exports = getattr(library, "DIRECTORY_ENTRY_EXPORT", None)
    wide_names = re.findall(rb"(?:[\x20-\x7e]\0)+\.\0d\0l\0l\0(?=\0\0)", content, re.IGNORECASE)
    libraries = {name.decode("utf-16-le").lower() for name in wide_names} - LOADABLE_LIBRARIES - {OWN_NAME}
    checks = [
        (optional.Magic == pefile.OPTIONAL_HEADER_MAGIC_PE_PLUS, "not a 64-bit image"),
        (header.IMAGE_FILE_DLL, "not a DLL"),
        (optional.IMAGE_DLLCHARACTERISTICS_HIGH_ENTROPY_VA, "HIGH_ENTROPY_VA is missing"),
        (optional.IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "DYNAMIC_BASE is missing"),
        (optional.IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "NX_COMPAT is missing"),
        (not header.IMAGE_FILE_RELOCS_STRIPPED and directories["BASERELOC"].Size, "can't be moved to another address"),
        (not directories["DELAY_IMPORT"].VirtualAddress, "imports something only when it is called"),
        (any(dll == "kernel32.dll" for dll, _ in imports), "imports that can't be read"),
        (header.TimeDateStamp == 0, "the link's time is in it, so that no two links are equal"),
        (b"stack smashing detected" in content, "has no stack protector"),
        (not exports or exports.struct.NumberOfFunctions == exports.struct.NumberOfNames == 0, "exports something"),
        (len(content) <= LARGEST_SIZE, f"more than {LARGEST_SIZE} bytes"),
    ]
    checks += [(may_import(dll, name), f"imports {name} of {dll}") for dll, name in imports]
    checks += [(False, f"may load {name} from any folder") for name in libraries]
    checks += [(not (section.IMAGE_SCN_MEM_WRITE and section.IMAGE_SCN_MEM_EXECUTE),
                f"section {section.Name.rstrip(bytes(1)).decode('latin-1')} is writable and executable")
               for section in library.sections]
    wide = content.decode("utf-16-le", "replace")
    checks += [(re.search(f"{key}\0+{re.escape(VERSION)}\0", wide), f"{key} is not {VERSION}")
               for key in ("FileVersion", "ProductVersion")]
    return [complaint for holds, complaint in checks if not holds]


if __name__ == "__main__":
    sys.exit("\n".join(complaints(pathlib.Path(sys.argv[1]).read_bytes())) or 0)
