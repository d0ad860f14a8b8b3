"""What the bridge answers to an app, byte for byte, and what it does to a host whose player has settled."""

import unittest

from patience import PATIENCE
from stage import LOADING, NOT_APPLIED, READY, STARTED, SUCCESS, StageTest

UNKNOWN = b'{"id":%d, "status":1,"message":"unknown effect"}'


class Requests(StageTest):
    def setUp(self):
        super().setUp()
        self.app, self.host = self.start_both("--still")

    def assert_scale(self, scale):
        self.assertEqual(self.host.wait_for("scale", [scale] * 3, PATIENCE), [scale] * 3)

    def test_every_request_has_its_answer_and_what_is_none_is_passed_over(self):
        request = b'{"id":%d,"type":1,"code":"allfocus"}'
        for number, (sent, answer) in enumerate((
                (b'{"id":2147483647,"type":253}\0', b'{"id":2147483647,"type":253,"state":1}'),
                (b'{"type":240,"id":%d}\0', b'{"id":%d,"type":241,"status":0}'),
                (b'{"id":-%d,"type":240}\0', b'{"id":0,"type":241,"status":0}'),
                (b'{"id":%d,"type":1,"code":"killenemy"}\0', NOT_APPLIED),
                (b'{"id":%d,"type":1,"code":"autoparry"}\0', UNKNOWN),
                (b'{"id":%d,"type":1,"code":"\xff"}\0', UNKNOWN),
                (b'noise before an object that no 0 byte ends ' + request, SUCCESS),
                (b'{"id":"%d","type":"0","code":"allfocus\0', SUCCESS),
                (b'{"id":1}\0{"id":2,"type":3}\0{"type":0}\0{"id":3,"type":224}\0' + request + b'\0', SUCCESS),
                (b'{' * 5000 + b'\0\0\0' + b'x' * 300000 + b'\0' + request + b'\0', SUCCESS)), 1):
            with self.subTest(sent=sent[:100]):
                self.app.send(sent.replace(b'%d', b'%d' % number))
                self.assert_messages(self.app, answer.replace(b'%d', b'%d' % number))
        self.stage.wait_for_log('[VERB] [Kestrune] Skipped TCP message (unsupported request type): {"id":2,"type":3}')

    def test_a_timed_effect_is_kept_up_paused_and_stopped(self):
        self.app.request(id=1, type=1, code="giant", duration=60000)
        self.assert_messages(self.app, STARTED % (1, 60000))
        self.assert_scale("2")
        self.host.set("scale", 1, 1, 1)
        self.assert_scale("2")
        self.host.ask("load on")
        self.assert_messages(self.app, LOADING)
        paused = self.app.message()
        self.assertRegex(paused, rb'^\{"id":1, "status":6, "timeRemaining":\d+\}$')
        self.host.ask("load off")
        self.assert_messages(self.app, READY, paused.replace(b'"status":6', b'"status":7'))
        # Once the worker has left that pass: a request whose id was answered in the same pass is dropped together with
        # what was answered.
        self.app.request(id=2, type=253)
        self.assert_messages(self.app, b'{"id":2,"type":253,"state":1}')
        self.app.request(id=1, type=2)
        self.assert_messages(self.app, SUCCESS % 1)
        self.assert_scale("1")


if __name__ == "__main__":
    unittest.main()
