"""Runs sigcheck on the stand-in host's executable: program_test.py EXECUTABLE COMMAND...

The stand-in host has its signatures only in memory, so sigcheck must find none in its file. On Linux that file is not a
Windows executable, and sigcheck must report that.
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
    as_expected = done.returncode == 2 and "not a Windows executable" in result["error"]
if not as_expected:
    sys.exit(f"exit status {done.returncode}:\n{done.stdout}{done.stderr}")
