"""The link to the app: the first report, loss, and coming back."""

import datetime
import unittest

from stage import LOADING, READY, StageTest
from scripted_app import PATIENCE

CONNECTING = "[WARN] [Kestrune] Connecting to Kestrune..."
CONNECTED = "[WARN] [Kestrune] Connected to Kestrune"
REFUSED = "[WARN] [Kestrune] TCP connect failed (is Kestrune running with Duskhollow pack loaded?)"
# The log keeps the low byte of the dash.
LOST = "[WARN] [Kestrune] TCP disconnected (%s) \x14 will retry"


class FirstReport(StageTest):
    def test_every_state_on_the_way_to_ready_is_told_once(self):
        app = self.start_app()
        self.stage.start_host("--still", "--late", "image:2000")
        app.accept()
        self.assert_messages(app, b'{"id":0,"type":253,"state":0}', LOADING, READY)


class Refusal(StageTest):
    def test_a_refused_attempt_is_followed_by_another_after_2_s(self):
        self.stage.start_host("--still")
        self.stage.wait_for_log("TCP connect failed", 3)
        attempts = [line for line in self.stage.log_lines() if "[Kestrune]" in line]
        self.assertEqual(attempts[:6], [CONNECTING, REFUSED] * 3)
        times = [datetime.datetime.fromisoformat(line[1:20])
                 for line in self.stage.log.read_text("latin-1").split("\n") if CONNECTING in line]
        for earlier, later in zip(times, times[1:]):
            self.assertGreaterEqual((later - earlier).total_seconds(), 2)


class Loss(StageTest):
    def setUp(self):
        super().setUp()
        self.app = self.start_app()
        self.host = self.connect(self.app, "--still")

    def assert_nothing_was_waiting(self):
        """An answer is the first thing to come over the new connection: nothing is told of what went before."""
        self.app.request(id=900, type=253)
        self.assert_messages(self.app, b'{"id":900,"type":253,"state":1}')

    def test_the_bridge_comes_back_at_once_without_a_report(self):
        for times in (1, 2):
            self.app.hang_up()
            self.app.accept()
            self.assert_nothing_was_waiting()
            lines = self.stage.wait_for_log(CONNECTED, times + 1)
            self.assertEqual(lines.count(LOST % "connection closed"), times)
        self.assertNotIn(REFUSED, lines)

    def test_a_reset_connection_is_a_lost_one(self):
        self.app.hang_up(abruptly=True)
        self.app.accept()
        self.assert_nothing_was_waiting()
        self.stage.wait_for_log(LOST % "recv failed")

    def test_half_a_message_is_completed_over_the_next_connection(self):
        self.app.send(b'{"id":5,"typ')
        self.app.request(id=900, type=253)  # shows that the half has arrived
        self.app.hang_up()
        self.app.accept()
        self.app.send(b'{"id":6,"type":240')
        self.app.hang_up()
        self.app.accept()
        self.app.send(b'}\0')
        self.assert_messages(self.app, b'{"id":6,"type":241,"status":0}')

    def test_an_effect_ends_while_nobody_listens(self):
        self.app.request(id=1, type=1, code="giant", duration=1000)
        self.assert_messages(self.app, b'{"id":1, "status":0, "timeRemaining":1000}')
        self.app.listener.close()
        self.app.hang_up()
        self.assertEqual(self.host.wait_for("scale", ["1", "1", "1"], PATIENCE), ["1", "1", "1"])
        self.stage.wait_for_log("timed 1 (giant): finished")
        self.app = self.start_app()
        self.app.accept()
        self.assert_nothing_was_waiting()

    def test_a_state_change_while_nobody_listens_is_told_afterwards(self):
        self.app.listener.close()
        self.app.hang_up()
        self.stage.wait_for_log(LOST % "connection closed")
        self.host.ask("load on")
        self.app = self.start_app()
        self.app.accept()
        self.assert_messages(self.app, LOADING)


if __name__ == "__main__":
    unittest.main()
