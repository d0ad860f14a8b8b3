"""What the bridge answers to an app, byte for byte."""

import unittest

from stage import NOT_APPLIED, SUCCESS, StageTest

UNKNOWN = b'{"id":%d, "status":1,"message":"unknown effect"}'


class Requests(StageTest):
    def test_every_request_has_its_answer_and_what_is_none_is_passed_over(self):
        app, _ = self.start_both("--still")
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
                app.send(sent.replace(b'%d', b'%d' % number))
                self.assert_messages(app, answer.replace(b'%d', b'%d' % number))
        self.stage.wait_for_log('[VERB] [Kestrune] Skipped TCP message (unsupported request type): {"id":2,"type":3}')


if __name__ == "__main__":
    unittest.main()
