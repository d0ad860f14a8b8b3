"""What the bridge answers to an app, byte for byte, and what it does to a host whose player has settled."""

import unittest

from patience import PATIENCE
from scripted_app import ScriptedApp
from stage import LOADING, NOT_APPLIED, READY, STARTED, SUCCESS, Stage, StageTest, state

UNKNOWN = b'{"id":%d, "status":1,"message":"unknown effect"}'
FINISHED = b'{"id":%d, "status":8}'


class Requests(StageTest):
    """The tests share a host. Each leaves the game as it was."""

    @classmethod
    def setUpClass(cls):
        cls.stage = Stage()
        cls.addClassCleanup(cls.stage.close)
        cls.app = ScriptedApp()
        cls.addClassCleanup(cls.app.close)
        cls.host = cls.stage.start_host("--still")
        cls.app.accept()
        cls.app.skip_until(READY)
        cls.last_id = 0

    def setUp(self):
        pass

    @classmethod
    def new_id(cls):
        cls.last_id += 1
        return cls.last_id

    def start(self, code, **fields):
        number = self.new_id()
        self.app.request(id=number, type=1, code=code, **fields)
        return number

    def stop(self, number):
        """Sends the stop once the worker has left the pass it is in: a request whose id was answered in the same pass
        is dropped together with what was answered."""
        self.assertRegex(self.ask_for_state(), rb'^\{"id":%d,"type":253,"state":-?\d+\}$' % self.last_id)
        self.app.request(id=number, type=2)

    def ask_for_state(self):
        self.app.request(id=self.new_id(), type=253)
        return self.app.message()

    def assert_told(self, *expected):
        self.assert_messages(self.app, *expected)

    def assert_value(self, name, *values):
        self.assertEqual(self.host.wait_for(name, values, PATIENCE), list(values), name)

    def test_every_request_has_its_answer_and_what_is_none_is_passed_over(self):
        request = b'{"id":%d,"type":1,"code":"allfocus"}'
        for sent, answer in (
                (b'{"id":2147483647,"type":253}\0', b'{"id":2147483647,"type":253,"state":1}'),
                (b'{"type":240,"id":%d}\0', b'{"id":%d,"type":241,"status":0}'),
                (b'{"id":-%d,"type":240}\0', b'{"id":0,"type":241,"status":0}'),
                (b'{"id":%d,"type":1,"code":"killenemy"}\0', NOT_APPLIED),
                (b'{"id":%d,"type":1,"code":"autoparry"}\0', UNKNOWN),
                (b'{"id":%d,"type":1,"code":"\xff"}\0', UNKNOWN),
                (b'noise before an object that no 0 byte ends ' + request, SUCCESS),
                (b'{"id":"%d","type":"0","code":"allfocus\0', SUCCESS),
                (b'{"id":1}\0{"id":2,"type":3}\0{"type":0}\0{"id":3,"type":224}\0' + request + b'\0', SUCCESS),
                (b'{' * 5000 + b'\0\0\0' + b'x' * 300000 + b'\0' + request + b'\0', SUCCESS)):
            with self.subTest(sent=sent[:100]):
                number = b'%d' % self.new_id()
                self.app.send(sent.replace(b'%d', number))
                self.assert_told(answer.replace(b'%d', number))
        self.stage.wait_for_log('[VERB] [Kestrune] Skipped TCP message (unsupported request type): {"id":2,"type":3}')

    def test_an_instant_effect_is_answered_once(self):
        self.host.set("hp", 500)
        number = self.start("heals", duration=5000)
        self.assert_told(SUCCESS % number)
        self.assert_value("hp", "700")
        self.host.set("hp", 1000)

    def test_a_timed_effect_is_taken_back_when_its_time_is_up(self):
        number = self.start("fast", duration=500, viewer="Ann")
        self.assert_told(STARTED % (number, 500), FINISHED % number)
        self.assert_value("speed", "1")

    def test_a_timed_effect_is_kept_up_paused_and_stopped(self):
        number = self.start("giant", duration=60000)
        self.assert_told(STARTED % (number, 60000))
        self.assert_value("scale", "2", "2", "2")
        self.host.set("scale", 1, 1, 1)
        self.assert_value("scale", "2", "2", "2")
        self.host.ask("load on")
        self.assert_told(LOADING)
        paused = self.app.message()
        self.assertRegex(paused, rb'^\{"id":%d, "status":6, "timeRemaining":\d+\}$' % number)
        self.host.ask("load off")
        self.assert_told(READY, paused.replace(b'"status":6', b'"status":7'))
        self.stop(number)
        self.assert_told(SUCCESS % number)
        self.assert_value("scale", "1", "1", "1")

    def test_stopall_takes_everything_back(self):
        running = [self.start(code, duration=60000) for code in ("giant", "fast", "nogravity")]
        self.assert_told(*(STARTED % (number, 60000) for number in running))
        self.assert_value("gravity_flag", "32")
        number = self.start("stopall")
        self.assertEqual({self.app.message() for _ in running}, {SUCCESS % effect for effect in running})
        self.assert_told(SUCCESS % number)
        self.assertEqual([self.host.get(name) for name in ("scale", "speed", "gravity_flag")],
                         [["1", "1", "1"], ["1"], ["0"]])

    def test_a_game_that_can_take_nothing_refuses(self):
        for change, number, code, back, told in (
                ("speffects 100 9621", -9, "hidden", "speffects 100", [READY]),
                ("set animation 68000", -13, "giant", "set animation 68100", [READY]),
                ("set hp 0", -12, "giant", "set hp 1000", [LOADING, READY]),
                ("set scene 1", 0, "giant", "set scene 128", [LOADING, READY])):
            with self.subTest(change=change):
                self.host.ask(change)
                self.assert_told(state(number))
                refused = self.start(code, duration=500)
                self.assert_told(NOT_APPLIED % refused)
                self.host.ask(back)
                self.assert_told(*told)
        self.host.set("scene", 0)


if __name__ == "__main__":
    unittest.main()
