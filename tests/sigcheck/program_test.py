"""Runs sigcheck on an executable that the linker made: program_test.py EXECUTABLE COMMAND...

The stand-in host puts its signatures into memory when it starts. Its file, where it is a Windows executable, is sound
but has none of them; elsewhere it is no Windows executable at all.
"""

import json
import pathlib
import subprocess
import sys

executable, command = sys.argv[1], sys.argv[2:]
done = subprocess.run([*command, "--json", executable], capture_output=True, text=True, check=False)
result = json.loads(done.stdout)
if pathlib.Path(executable).read_bytes().startswith(b"MZ"):
    as_expected = (done.returncode == 1 and {row["verdict"] for row in result["signatures"]} == {"missing"}
                   and any(row["name"] == ".text" and row["executable"] for row in result["sections"]))
else:
    as_expected = (done.returncode == 2 and "not a Windows executable" in result["error"]
                   and done.stderr.count("\n") == 1)
if not as_expected:
    sys.exit(f"exit status {done.returncode}:\n{done.stdout}{done.stderr}")
