"""How long tests wait."""

import time

PATIENCE = 30  # seconds, enough on a busy machine


def wait_until(condition):
    """Polls until `condition()` is true, where no event reports the change. Returns its last value."""
    deadline = time.monotonic() + PATIENCE
    while not (value := condition()) and time.monotonic() < deadline:
        time.sleep(0.02)
    return value
