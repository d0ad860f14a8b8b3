#!/usr/bin/env python3
"""Fails on an include that points the wrong way, and on a system header or a system #if outside the system's folders.

    include_direction.py [ROOT]

ROOT is the project's folder; the one this script lies in if not given.
"""
import pathlib
import re
import sys

# What each folder of src/ may include beside itself.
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
# The load notification starts what lies above it.
MAY_INCLUDE_UPWARD = {"library_entry.cpp"}
# Where a system may show.
SYSTEM_FOLDERS = [
    re.compile(r"src/(platform|overlay)/(windows|linux)/"),
    re.compile(r"(standin|tests)/[^/]+/(windows|linux)/"),
    re.compile(r"tests/faults/"),  # makes the system's own calls fail
]
CHECKED = ("src", "standin", "tools", "tests", "fuzz", "benchmarks")
SOURCES = {".h", ".cpp", ".c", ".S", ".inc", ".rc"}

STANDARD_HEADER = re.compile(r"[a-z_]+")  # of the language: all others have a point or a folder
PROCESSOR_HEADERS = {"emmintrin.h", "immintrin.h", "smmintrin.h", "tmmintrin.h", "xmmintrin.h"}
# Only beside src/.
LIBRARY_HEADERS = {"CLI/CLI.hpp", "benchmark/benchmark.h", "fmt/format.h", "gtest/gtest.h", "gtest/gtest-spi.h", "hs/hs.h",
                   "nlohmann/json.hpp", "nlohmann/json_fwd.hpp", "rapidjson/document.h", "spdlog/fmt/fmt.h",
                   "spdlog/sinks/basic_file_sink.h", "spdlog/spdlog.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
CONDITION = re.compile(r"^\s*#\s*(?:if|ifdef|ifndef|elif|elifdef|elifndef)\b(.*)")
SYSTEM_MACRO = re.compile(
    r"\b(?:_?WIN(?:32|64)|_MSC_VER|(?:__)?linux(?:__)?|__gnu_linux__|(?:__)?unix(?:__)?|__MINGW(?:32|64)__|__CYGWIN__"
    r"|__APPLE__|__ELF__|__PE__|_POSIX_VERSION|__GLIBC__)\b", re.IGNORECASE)


def quoted_include_complaint(path, included):
    """Why the file at `path` may not include "`included`"; None when it may."""
    top, folder = path.parts[0], path.parts[1]
    target = included.split("/")
    if top != "src":
        if target[0] == "tests" and top == "standin":
            return "a stand-in needs nothing of the tests"
        return None
    if target[0] not in ALLOWED or len(target) < 2:
        return "not a path from src/"
    if path.name in MAY_INCLUDE_UPWARD and folder == "platform":
        return None
    if target[0] != folder and target[0] not in ALLOWED.get(folder, set()):
        return f"{folder} may not use {target[0]}"
    return None


def system_header_complaint(path, included):
    """Why the file at `path` may not include <`included`>; None when it may."""
    if STANDARD_HEADER.fullmatch(included) or included in PROCESSOR_HEADERS:
        return None
    if included in LIBRARY_HEADERS or included.startswith("boost/"):
        return "a library that src/ does without" if path.parts[0] == "src" else None
    return "a system header"


def line_complaint(path, line, may_show_system):
    include = INCLUDE.match(line)
    if include and include[1]:
        complaint = quoted_include_complaint(path, include[1])
        return complaint and f'"{include[1]}": {complaint}'
    if may_show_system:
        return None
    if include:
        complaint = system_header_complaint(path, include[2])
        return complaint and f"<{include[2]}>: {complaint}"
    condition = CONDITION.match(line)
    macro = condition and SYSTEM_MACRO.search(condition[1].split("//")[0])
    return macro and f"a condition on the system ({macro[0]})"


def complaints(root):
    """Every "file:line: reason" in the tree at `root`, and the number of files looked at."""
    found, files = [], 0
    for top in CHECKED:
        for file in sorted((root / top).rglob("*")):
            if file.suffix not in SOURCES or not file.is_file():
                continue
            files += 1
            path = file.relative_to(root)
            may_show_system = any(folder.match(path.as_posix()) for folder in SYSTEM_FOLDERS)
            for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
                complaint = line_complaint(path, line, may_show_system)
                if complaint:
                    found.append(f"{path.as_posix()}:{number}: {complaint}")
    return found, files


def main(arguments):
    root = pathlib.Path(arguments[0]) if arguments else pathlib.Path(__file__).resolve().parents[2]
    found, files = complaints(root)
    for complaint in found:
        print(complaint)
    print(f"{files} files, {len(found)} complaints")
    return 1 if found or files == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
