#!/usr/bin/env python3
"""Prints how much of src/ the coverage build's tests have run.

    coverage_report.py [--missing] BUILD

Merges BUILD/profiles and prints line and branch coverage for each folder. With --missing, also prints every line and
branch that no test reached. A branch counts twice, once for each direction.
"""
import argparse
import collections
import json
import pathlib
import posixpath
import subprocess
import sys

LLVM = "-14"


class Source:
    """The lines and branch directions of one file, and which of them ran. All instances of a template count as one."""

    def __init__(self):
        self.lines = {}
        self.branches = {}

    def add(self, function):
        for line, column, _, _, taken, passed, *_ in function["branches"]:
            for direction, count in (("taken", taken), ("not taken", passed)):
                branch = (line, column, direction)
                self.branches[branch] = self.branches.get(branch, False) or count > 0
        for line, _, end, _, count, _, _, kind in function["regions"]:
            if kind == 0:
                for each in range(line, end + 1):
                    self.lines.setdefault(each, []).append((end - line, count))


def programs(build):
    for file in sorted(build.rglob("*")):
        if file.is_file() and "CMakeFiles" not in file.parts and file.open("rb").read(4) == b"\x7fELF" and \
                file.suffix not in (".o", ".a"):
            yield file


def exported(build):
    profile = build / "profiles" / "all.profdata"
    subprocess.run([f"llvm-profdata{LLVM}", "merge", "-sparse", "-o", profile,
                    *(build / "profiles").glob("*.profraw")], check=True)
    first, *others = programs(build)
    command = [f"llvm-cov{LLVM}", "export", f"-instr-profile={profile}", first]
    for other in others:
        command += ["-object", other]
    return json.loads(subprocess.run(command, check=True, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout)


def read(build):
    """Returns a Source for each file of src/, by path."""
    found = collections.defaultdict(Source)
    for function in exported(build)["data"][0]["functions"]:
        # The compiler records paths relative to the project, and llvm-cov puts the build folder before them.
        file = posixpath.normpath(function["filenames"][0]).removeprefix("build/coverage/")
        if file.startswith("src/"):
            found[file].add(function)
    return found


def line_ran(regions):
    """True if the innermost region around the line ran."""
    innermost = min(size for size, _ in regions)
    return any(count > 0 for size, count in regions if size == innermost)


def share(ran, total):
    return f"{ran:5}/{total:<5}{100 * ran / total:7.1f} %" if total else "        none       "


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--missing", action="store_true")
    parser.add_argument("build", type=pathlib.Path)
    arguments = parser.parse_args()
    folders = collections.defaultdict(lambda: [0, 0, 0, 0])
    files = read(arguments.build.resolve())
    for name, source in sorted(files.items()):
        lines = {line: line_ran(regions) for line, regions in source.lines.items()}
        for total in (folders[pathlib.Path(name).parts[1]], folders["all"]):
            total[0] += sum(lines.values())
            total[1] += len(lines)
            total[2] += sum(source.branches.values())
            total[3] += len(source.branches)
        if arguments.missing:
            for line in sorted(line for line, ran in lines.items() if not ran):
                print(f"{name}:{line}: never run")
            for line, column, direction in sorted(branch for branch, ran in source.branches.items() if not ran):
                print(f"{name}:{line}:{column}: never {direction}")
    print(f"{'':12}{'lines':>20}{'branches':>24}")
    for name, (ran, lines, taken, branches) in sorted(folders.items(), key=lambda item: (item[0] == "all", item[0])):
        print(f"{name:12}{share(ran, lines):>20}    {share(taken, branches):>20}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
