"""What the bridge answers to requests, byte for byte, and what they do to the host."""

import unittest

from stage import LOADING, READY, SettledHostTest

NOT_APPLIED = b'{"id":%d, "status":3,"message":"effect could not be applied"}'
UNKNOWN = b'{"id":%d, "status":1,"message":"unknown effect"}'
SUCCESS = b'{"id":%d, "status":0}'
STARTED = b'{"id":%d, "status":0, "timeRemaining":%d}'
FINISHED = b'{"id":%d, "status":8}'


class Questions(SettledHostTest):
    def test_a_state_request_is_answered_with_its_id(self):
        self.app.request(id=2147483647, type=253)
        self.assert_told(b'{"id":2147483647,"type":253,"state":1}')

    def test_an_echo_is_answered_with_its_id_or_0(self):
        for request, number in ((b'{"type":240,"id":77}\0', 77), (b'{"type":240}\0', 0), (b'{"id":-3,"type":240}\0', 0)):
            self.app.send(request)
            self.assert_told(b'{"id":%d,"type":241,"status":0}' % number)


class InstantEffects(SettledHostTest):
    def test_a_healing_is_answered_once_and_heals(self):
        self.host.set("hp", 500)
        number = self.start("heals", duration=5000)
        self.assert_told(SUCCESS % number)
        self.assert_value("hp", "700")
        self.host.set("hp", 1000)

    def test_what_can_not_be_done_now_is_not_applied(self):
        number = self.start("killenemy")
        self.assert_told(NOT_APPLIED % number)

    def test_an_unknown_code_fails(self):
        for code in ("teapot", "", "Heals", "autoparry", "warpe_nowhere", "StopAll"):
            with self.subTest(code=code):
                number = self.start(code)
                self.assert_told(UNKNOWN % number)


class TimedEffects(SettledHostTest):
    def test_giant_lasts_its_time_and_is_taken_back(self):
        number = self.start("giant", duration=800, viewer="Ann")
        self.assert_told(STARTED % (number, 800))
        self.assert_value("scale", "2", "2", "2")
        self.assert_told(FINISHED % number)
        self.assert_value("scale", "1", "1", "1")

    def test_without_a_duration_it_stays(self):
        for duration in ({}, {"duration": 0}, {"duration": -500}, {"duration": 2.5}):
            with self.subTest(duration=duration):
                number = self.start("tiny", **duration)
                self.assert_told(SUCCESS % number)
                self.assert_value("scale", "0.5", "0.5", "0.5")
                self.host.set("scale", 1, 1, 1)

    def test_it_is_maintained_against_the_host(self):
        number = self.start("giant", duration=60000)
        self.assert_told(STARTED % (number, 60000))
        self.host.set("scale", 1, 1, 1)
        self.assert_value("scale", "2", "2", "2")
        self.stop(number)
        self.assert_told(SUCCESS % number)

    def test_it_pauses_while_the_game_loads(self):
        number = self.start("fast", duration=2500)
        self.assert_told(STARTED % (number, 2500))
        self.host.ask("load on")
        self.assert_told(LOADING)
        paused = self.app.message()
        self.assertRegex(paused, rb'^\{"id":%d, "status":6, "timeRemaining":\d+\}$' % number)
        self.host.ask("load off")
        self.assert_told(READY, paused.replace(b'"status":6', b'"status":7'), FINISHED % number)
        self.assert_value("speed", "1")

    def test_stopped_it_is_taken_back_and_never_finishes(self):
        stopped = self.start("giant", duration=2000)
        self.assert_told(STARTED % (stopped, 2000))
        self.stop(stopped)
        self.assert_told(SUCCESS % stopped)
        self.assert_value("scale", "1", "1", "1")
        longer = self.start("fast", duration=2500)
        self.assert_told(STARTED % (longer, 2500), FINISHED % longer)

    def test_a_stop_of_what_does_not_run_takes_back_the_code(self):
        self.host.set("scale", 5, 5, 5)
        number = self.new_id()
        self.app.request(id=number, type=2, code="giant")
        self.assert_told(SUCCESS % number)
        self.assert_value("scale", "1", "1", "1")
        number = self.new_id()
        self.app.request(id=number, type=2)
        self.assert_told(SUCCESS % number)

    def test_stopall_takes_everything_back(self):
        for code in ("stopall", "clearState"):
            with self.subTest(code=code):
                running = [self.start(effect, duration=60000) for effect in ("giant", "fast", "nogravity")]
                for number in running:
                    self.assert_told(STARTED % (number, 60000))
                self.assert_value("gravity_flag", "32")
                number = self.start(code)
                stopped = {self.app.message() for _ in running}
                self.assertEqual(stopped, {SUCCESS % effect for effect in running})
                self.assert_told(SUCCESS % number)
                self.assertEqual([self.host.get(name) for name in ("scale", "speed", "gravity_flag")],
                                 [["1", "1", "1"], ["1"], ["0"]])

    def test_the_same_id_again_starts_it_anew(self):
        number = self.start("giant", duration=60000)
        self.assert_told(STARTED % (number, 60000))
        self.pass_by()
        self.app.request(id=number, type=1, code="giant", duration=600)
        self.assert_told(STARTED % (number, 600), FINISHED % number)


class Situations(SettledHostTest):
    def test_a_safe_area_holds_back_what_must_wait(self):
        self.host.ask("speffects 100 9621")
        self.assert_told(b'{"id":0,"type":253,"state":-9}')
        waiting = self.start("hidden", duration=500)
        self.assert_told(NOT_APPLIED % waiting)
        allowed = self.start("tall", duration=500)
        self.assert_told(STARTED % (allowed, 500), FINISHED % allowed)
        self.host.ask("speffects 100")
        self.assert_told(READY)
        lines = self.stage.wait_for_log("safe area: left")
        self.assertIn("[VERB] effect hidden: deferred (safe area)", lines)
        self.assertIn("[INFO] safe area: entered (speffects: 100,9621)", lines)

    def test_resting_holds_back_everything_but_stopall(self):
        for animation in (68000, 68099):
            self.host.set("animation", animation)
            self.assert_told(b'{"id":0,"type":253,"state":-13}')
            for code in ("giant", "heals", "teapot"):
                number = self.start(code, duration=500)
                self.assert_told(NOT_APPLIED % number)
            number = self.start("stopall")
            self.assert_told(SUCCESS % number)
            self.host.set("animation", 68100)
            self.assert_told(READY)
        self.stage.wait_for_log("[VERB] effect giant: deferred (resting at grace)", 2)

    def test_a_dead_player_is_left_alone(self):
        number = self.start("invul", duration=60000)
        self.assert_told(STARTED % (number, 60000))
        self.host.set("hp", 0)
        self.assert_told(b'{"id":0,"type":253,"state":-12}')
        self.assertRegex(self.app.message(), rb'^\{"id":%d, "status":6, "timeRemaining":\d+\}$' % number)
        self.assertEqual(self.host.get("hp"), ["0"])
        self.host.set("hp", 300)
        self.assert_told(LOADING, READY)
        self.assertRegex(self.app.message(), rb'^\{"id":%d, "status":7, "timeRemaining":\d+\}$' % number)
        self.assert_value("hp", "1000")
        self.stop(number)
        self.assert_told(SUCCESS % number)

    def test_a_busy_scene_is_unknown(self):
        self.host.set("scene", 1)
        self.assert_told(b'{"id":0,"type":253,"state":0}')
        self.host.set("scene", 128)
        self.assert_told(LOADING, READY)
        self.host.set("scene", 0)


if __name__ == "__main__":
    unittest.main()
