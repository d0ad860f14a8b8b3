"""The tests' common timeout, and a function that polls a condition."""

import time

PATIENCE = 30  # seconds, enough on a busy machine


def wait_until(condition):
    """Polls until `condition()` is true or PATIENCE has passed. Returns its last value."""
    deadline = time.monotonic() + PATIENCE
    while not (value := condition()) and time.monotonic() < deadline:
        time.sleep(0.02)
    return value
