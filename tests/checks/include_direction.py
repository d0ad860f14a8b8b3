"""Fails on includes in the wrong direction, third-party headers in src/, and system code outside the system folders.

System code includes a system header or tests for the operating system in an #if.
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
# Where system headers and system #ifs are allowed. tests/faults replaces Linux's system calls, and a fuzzer compares the
# bridge's UTF-8 conversion with the system's.
SYSTEM_FOLDERS = re.compile(
    r"src/(platform|overlay)/(windows|linux)/|(standin|tests)/[^/]+/(windows|linux)/|tests/faults/"
    r"|fuzz/plain_reader\.h")
CHECKED = ("src", "standin", "tools", "tests", "fuzz", "benchmarks")
SOURCES = {".h", ".cpp", ".c", ".S", ".inc", ".rc"}

LANGUAGE_HEADER = r"[a-z_]+|([estx]mm|imm)intrin\.h"
LIBRARY_HEADER = r"(CLI|benchmark|boost|fmt|gtest|hs|nlohmann|rapidjson|spdlog)/.*"  # not allowed in src/

INCLUDE = re.compile(r'\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
SYSTEM_CONDITION = re.compile(
    r"\s*#\s*(el)?if.*(WIN32|WIN64|_MSC_|LINUX|UNIX|MINGW|CYGWIN|APPLE|__ELF__|__PE__|_POSIX_|__GLIBC_)", re.IGNORECASE)


def complaint(path, line):
    """Returns why this line is not allowed in the file at `path`, or None if it is allowed."""
    top, folder = path.split("/")[:2]
    include = INCLUDE.match(line)
    own, system = include.groups() if include else (None, None)
    if own and top == "src" and not UPWARD.fullmatch(path) and own.split("/")[0] not in {folder, *ALLOWED[folder]}:
        return f'"{own}": not in a folder of src/ that {folder} may use'
    if own and top == "standin" and own.startswith("tests/"):
        return f'"{own}": a stand-in must not include tests'
    if SYSTEM_FOLDERS.match(path):
        return None
    if system and not re.fullmatch(LANGUAGE_HEADER if top == "src" else f"{LANGUAGE_HEADER}|{LIBRARY_HEADER}", system):
        return f"<{system}>: a system header, or a third-party header in src/"
    return "a condition on the system" if SYSTEM_CONDITION.match(line) else None


def main():
    root = pathlib.Path(__file__).resolve().parents[2]
    files = [file for top in CHECKED for file in sorted((root / top).rglob("*")) if file.suffix in SOURCES]
    complaints = []
    for file in files:
        path = file.relative_to(root).as_posix()
        for number, line in enumerate(file.read_text(encoding="utf-8").splitlines(), 1):
            if reason := complaint(path, line):
                complaints.append(f"{path}:{number}: {reason}")
    sys.exit("\n".join(complaints) or 0)


if __name__ == "__main__":
    main()
