"""Runs sigcheck on an executable that the linker made: program_test.py EXECUTABLE COMMAND...

The stand-in host puts its signatures into memory when it starts. Its file, where it is a Windows executable, is sound
but has none of them; elsewhere it is no Windows executable at all.
"""

import json
import subprocess
import sys

executable, command = sys.argv[1], sys.argv[2:]


def run(*arguments):
    done = subprocess.run([*command, *arguments, executable], capture_output=True, text=True, check=False)
    return done.returncode, done.stdout, done.stderr


def expect(holds, what, context):
    if not holds:
        sys.exit(f"{what}:\n{context}")


with open(executable, "rb") as file:
    isWindows = file.read(2) == b"MZ"

status, out, errors = run("--json")
result = json.loads(out)
if isWindows:
    expect(status == 1, "exit status is not 1", (status, out, errors))
    expect({row["verdict"] for row in result["signatures"]} == {"missing"}, "something is not missing", out)
    expect(any(row["name"] == ".text" and row["executable"] for row in result["sections"]), "no code", out)
    status, out, errors = run()
    expect(status == 1 and "unpacked only after start" in out, "the table does not say why", (status, out, errors))
else:
    expect(status == 2, "exit status is not 2", (status, out, errors))
    expect("not a Windows executable" in result["error"], "another reason", out)
    expect(errors.count("\n") == 1, "not one line", errors)
