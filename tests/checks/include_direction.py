#!/usr/bin/env python3
"""Fails on includes in the wrong direction, third-party headers in src/, and system code outside the system folders.

System code includes a system header or tests for the operating system in an #if.

    include_direction.py [ROOT]

ROOT is the project's folder. It defaults to the project that contains this script.
"""
import pathlib
import re
import sys

# The other folders that each folder of src/ may include.
ALLOWED = {
    "bridge": {"effects", "connector", "overlay", "game", "support", "platform"},
    "effects": {"game", "support", "platform"},
    "connector": {"support", "platform"},
    "game": {"scan", "support", "platform"},
    "scan": set(),
    "overlay": {"support", "platform"},
    "support": {"platform"},
    "platform": set(),
}
UPWARD = re.compile(r"src/platform/.*library_entry\.cpp")  # may include bridge/, because it starts the bridge
# Folders where system headers and system #ifs are allowed. tests/faults replaces Linux's system calls.
SYSTEM_FOLDERS = re.compile(
    r"src/(platform|overlay)/(windows|linux)/|(standin|tests)/[^/]+/(windows|linux)/|tests/faults/")
CHECKED = ("src", "standin", "tools", "tests", "fuzz", "benchmarks")
SOURCES = {".h", ".cpp", ".c", ".S", ".inc", ".rc"}

LANGUAGE_HEADERS = re.compile(r"[a-z_]+|[estx]mmintrin\.h|immintrin\.h")
LIBRARY_HEADERS = re.compile(r"(CLI|benchmark|boost|fmt|gtest|hs|nlohmann|rapidjson|spdlog)/")  # not allowed in src/

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SYSTEM_CONDITION = re.compile(
    r"^\s*#\s*(?:el)?if(?:n?def)?\b(?:(?!//).)*\b(_?WIN(?:32|64)|_MSC_VER|(?:__)?linux(?:__)?|__gnu_linux__"
    r"|(?:__)?unix(?:__)?|__MINGW(?:32|64)__|__CYGWIN__|__APPLE__|__ELF__|__PE__|_POSIX_VERSION|__GLIBC__)\b", re.IGNORECASE)


def complaint(path, line):
    """Returns why this line is not allowed in the file at `path`, or None if it is allowed."""
    top, folder = path.split("/")[:2]
    include = INCLUDE.match(line)
    own, system = include.groups() if include else (None, None)
    if own and top != "src":
        points_at_tests = top == "standin" and own.startswith("tests/")
        return f'"{own}": a stand-in must not include tests' if points_at_tests else None
    if own and not UPWARD.fullmatch(path):
        target = own.split("/")[0]
        if "/" not in own or target not in ALLOWED:
            return f'"{own}": not a path from src/'
        if target != folder and target not in ALLOWED[folder]:
            return f'"{own}": {folder} may not use {target}'
    if SYSTEM_FOLDERS.match(path):
        return None
    if system and LIBRARY_HEADERS.match(system):
        return f"<{system}>: src/ must not include libraries" if top == "src" else None
    if system and not LANGUAGE_HEADERS.fullmatch(system):
        return f"<{system}>: a system header"
    condition = SYSTEM_CONDITION.match(line)
    return condition and f"a condition on the system ({condition[1]})"


def main(arguments):
    root = pathlib.Path(arguments[0]) if arguments else pathlib.Path(__file__).resolve().parents[2]
    files = [file for top in CHECKED for file in sorted((root / top).rglob("*")) if file.suffix in SOURCES]
    complaints = 0
    for file in files:
        path = file.relative_to(root).as_posix()
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            if reason := complaint(path, line):
                complaints += 1
                print(f"{path}:{number}: {reason}")
    print(f"{len(files)} files, {complaints} complaints")
    return 1 if complaints or not files else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
