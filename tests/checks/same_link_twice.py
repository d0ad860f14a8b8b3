#!/usr/bin/env python3
"""Fails when linking the library once more gives other bytes: a build that can't be repeated can't be checked.

    same_link_twice.py NINJA BUILD_FOLDER LIBRARY
"""
import pathlib
import re
import subprocess
import sys
import tempfile


def link_command(ninja, folder, library):
    """The command that makes the library, the last of those that lead to it."""
    commands = subprocess.run([ninja, "-C", folder, "-t", "commands", library.name], check=True, capture_output=True,
                              text=True).stdout.splitlines()
    return commands[-1]


def link_again(command, folder, library):
    """The bytes that the command makes in a folder that looks like `folder`: the linker chooses the image's base by the
    output's name, so the name has to be the same."""
    with tempfile.TemporaryDirectory() as elsewhere:
        for entry in folder.iterdir():
            if not entry.name.startswith(library.name):
                (pathlib.Path(elsewhere) / entry.name).symlink_to(entry)
        subprocess.run(command.replace(str(folder), elsewhere), shell=True, check=True, cwd=elsewhere)
        return (pathlib.Path(elsewhere) / library.name).read_bytes()


def main(arguments):
    ninja, folder, library = arguments[0], pathlib.Path(arguments[1]).resolve(), pathlib.Path(arguments[2]).resolve()
    # The import library would be written through a link into the build folder.
    command = re.sub(r"--out-implib,\S+", "--out-implib,import_library.a", link_command(ninja, folder, library))
    first, again = library.read_bytes(), link_again(command, folder, library)
    differing = sum(a != b for a, b in zip(first, again)) + abs(len(first) - len(again))
    print(f"{len(first)} bytes, {differing} differ")
    return 1 if differing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
