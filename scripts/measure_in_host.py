#!/usr/bin/env python3
"""Measures what the bridge adds to its host's process: measure_in_host.py BUILD [EMULATOR]

Starts the stand-in host of the build folder twice: without the library, then with the library and connected to an app.
Prints JSON: the size of the library's file in bytes, and the second host's additional private memory in KiB, threads
and open files, as the system counts them. The app's port must be free."""

import contextlib
import json
import pathlib
import socket
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent / "lib"))

from app import PORT  # noqa: E402
from host import Host  # noqa: E402
from programs import Programs  # noqa: E402

SETTLED = 4  # seconds until the player has settled and the state is reported


def private_kib(process):
    lines = (process / "smaps_rollup").read_text(encoding="ascii").splitlines()
    return sum(int(line.split()[1]) for line in lines if line.startswith("Private_"))


def resources_of(pid):
    process = pathlib.Path("/proc", str(pid))
    return {"privateKib": private_kib(process), "threads": len(list((process / "task").iterdir())),
            "files": len(list((process / "fd").iterdir()))}


def measure(programs, library=False, app=None):
    with Host(programs, library=library) as host, contextlib.ExitStack() as kept:
        host.ask("names", 60)
        if app:
            app.settimeout(60)
            kept.enter_context(app.accept()[0])
        time.sleep(SETTLED)
        return resources_of(host.process.pid)


def main(build, emulator=None):
    programs = Programs(build, emulator)
    if missing := [file for file in (programs.host, programs.library) if not file.exists()]:
        sys.exit(f"measure_in_host: not built: {missing}")
    programs.prepare()
    without = measure(programs)
    with socket.create_server(("127.0.0.1", PORT)) as app, tempfile.TemporaryDirectory() as folder:
        library = pathlib.Path(folder, programs.library.name)
        library.write_bytes(programs.library.read_bytes())  # a copy, since the log is written beside it
        loaded = measure(programs, library, app)
    cost = {name: loaded[name] - without[name] for name in without}
    print(json.dumps({"date": time.strftime("%Y-%m-%d"), "bytes": programs.library.stat().st_size, **cost}))


if __name__ == "__main__":
    main(*sys.argv[1:])
