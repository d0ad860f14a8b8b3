"""The link to the app: the first report, refusals, loss, and coming back."""

import unittest

from patience import PATIENCE
from stage import LOADING, READY, STARTED, StageTest, state

CONNECTING = "[WARN] [Kestrune] Connecting to Kestrune..."
CONNECTED = "[WARN] [Kestrune] Connected to Kestrune"
REFUSED = "[WARN] [Kestrune] TCP connect failed (is Kestrune running with Duskhollow pack loaded?)"
# The log keeps the low byte of the dash.
LOST = "[WARN] [Kestrune] TCP disconnected (%s) \x14 will retry"


class Connection(StageTest):
    def test_every_state_on_the_way_to_ready_is_told_once(self):
        app = self.start_app()
        self.stage.start_host("--still", "--late", "image:2000")
        app.accept()
        self.assert_messages(app, state(0), LOADING, READY)
        self.stage.wait_for_log("Duskhollow game link initialized")

    def test_an_app_that_is_not_there_yet_is_waited_for(self):
        self.stage.start_host("--still")
        self.stage.wait_for_log("TCP connect failed", 2)
        attempts = [line for line in self.stage.log_lines() if "[Kestrune]" in line]
        self.assertEqual(attempts[:4], [CONNECTING, REFUSED] * 2)
        app = self.start_app()
        app.accept()
        app.skip_until(READY)

    def test_a_lost_connection_is_made_anew_at_once_without_a_report(self):
        app = self.start_app()
        self.connect(app, "--still")
        for times, (abruptly, reason) in enumerate(((False, "connection closed"), (True, "recv failed")), 1):
            app.hang_up(abruptly)
            app.accept()
            app.request(id=900, type=253)
            self.assert_messages(app, b'{"id":900,"type":253,"state":1}')
            lines = self.stage.wait_for_log(CONNECTED, times + 1)
            self.assertEqual(lines.count(LOST % reason), 1)
        self.assertNotIn(REFUSED, lines)

    def test_what_happens_while_nobody_listens_is_told_afterwards_if_it_still_counts(self):
        app = self.start_app()
        host = self.connect(app, "--still")
        app.request(id=1, type=1, code="giant", duration=1000)
        self.assert_messages(app, STARTED % (1, 1000))
        app.listener.close()
        app.hang_up()
        self.stage.wait_for_log("timed 1 (giant): finished")
        self.assertEqual(host.wait_for("scale", ["1", "1", "1"], PATIENCE), ["1", "1", "1"])
        host.ask("load on")
        app = self.start_app()
        app.accept()
        self.assert_messages(app, LOADING)


if __name__ == "__main__":
    unittest.main()
