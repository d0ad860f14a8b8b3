"""How long a test waits for what must come."""

import time

PATIENCE = 30  # seconds within which anything comes, however busy the machine is


def wait_until(condition):
    """Asks again and again until `condition()` is true, where nothing tells of the change; returns its last value."""
    deadline = time.monotonic() + PATIENCE
    while not (value := condition()) and time.monotonic() < deadline:
        time.sleep(0.02)
    return value
