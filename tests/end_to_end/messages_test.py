"""Bytes that are no proper requests, and requests that arrive in pieces: the next proper one is always answered."""

import unittest

from stage import SettledHostTest

SUCCESS = b'{"id":%d, "status":0}'
REQUEST = b'{"id":%d,"type":1,"code":"allfocus"}'


class Messages(SettledHostTest):
    def assert_next_request_works(self):
        """The next answer is that of the next request: whatever came before it has not been answered."""
        number = self.start("allfocus")
        self.assert_told(SUCCESS % number)

    def test_what_is_no_request_is_dropped(self):
        cases = {
            "no object": b"garbage\0",
            "open braces": b"{" * 5000 + b"\0",
            "empty messages": b"\0\0\0\0",
            "very long": b"x" * 300000 + b"\0",
            "no type": b'{"id":1,"code":"heals"}\0',
            "a type too large": b'{"id":1,"type":4294967297,"code":"heals"}\0',
            "types without meaning": b'{"id":1,"type":3}\0{"id":1,"type":241}\0{"id":1,"type":-1}\0',
            "silent types": b'{"id":1,"type":224}\0{"id":1,"type":255}\0',
            "no id": b'{"type":1,"code":"heals"}\0',
            "a negative id": b'{"id":-1,"type":1,"code":"heals"}\0',
            "an id too large": b'{"id":2147483648,"type":1,"code":"heals"}\0',
        }
        for name, data in cases.items():
            with self.subTest(name):
                self.app.send(data)
                self.assert_next_request_works()
        self.assertTrue(self.host.is_running())

    def test_what_is_no_utf_8_is_dropped_with_the_rest_of_its_chunk(self):
        for times, data in enumerate((b"\xff\xfe\x80 {\xc3\x28}\0", bytes(range(1, 256)) + b"\0",
                                      b'{"id":1,"type":1,"code":"heals","viewer":"\xff"}\0'), 1):
            with self.subTest(data=data):
                self.app.send(data)
                self.stage.wait_for_log("[VERB] Run error: bad conversion", times)
                self.assert_next_request_works()
        number = self.new_id()
        self.app.send(b'{"id":%d,"type":1,"code":"\xff"}\0' % number)
        self.assert_told(b'{"id":%d, "status":1,"message":"unknown effect"}' % number)

    def test_the_log_tells_what_was_skipped(self):
        self.app.send(b'{"id":1}\0{"id":2,"type":3}\0{"type":0}\0' + b'{"long":"' + b"y" * 300 + b'"}\0')
        lines = self.stage.wait_for_log("Skipped TCP message", 4)
        for line in ('[VERB] [Kestrune] Skipped TCP message (invalid type): {"id":1}',
                     '[VERB] [Kestrune] Skipped TCP message (unsupported request type): {"id":2,"type":3}',
                     '[VERB] [Kestrune] Skipped TCP message (invalid id): {"type":0}',
                     '[VERB] [Kestrune] Skipped TCP message (invalid type): {"long":"' + "y" * 151 + "..."):
            self.assertIn(line, lines)

    def test_an_object_needs_no_0_byte(self):
        number = self.new_id()
        self.app.send(b"noise before it " + REQUEST % number)
        self.assert_told(SUCCESS % number)
        self.app.send(b"\0")
        self.assert_next_request_works()

    def test_many_requests_may_come_at_once(self):
        numbers = [self.new_id() for _ in range(500)]
        self.app.send(b"".join(REQUEST % number + b"\0" for number in numbers))
        self.assertEqual({self.app.message() for _ in numbers}, {SUCCESS % number for number in numbers})
        self.assert_next_request_works()

    def test_a_0_byte_ends_whatever_is_open(self):
        number = self.new_id()
        self.app.send(b'{"id":%d,"type":1,"code":"allfocus\0' % number)
        self.assert_told(SUCCESS % number)

    def test_numbers_may_be_quoted_and_the_last_id_counts(self):
        for request in (b'{"id":"%d","type":"0","code":"allfocus"}\0',
                        b'{"id":99999,"type":1,"code":"allfocus","viewers":[{"id":5}],"id":%d}\0'):
            number = self.new_id()
            self.app.send(request % number)
            self.assert_told(SUCCESS % number)


if __name__ == "__main__":
    unittest.main()
