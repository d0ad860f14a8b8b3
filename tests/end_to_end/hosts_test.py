"""Hosts of every kind: those that end, that lack code, that are late, that fault."""

import time
import unittest

from scripted_app import PATIENCE
from stage import READY, StageTest

SUCCESS = b'{"id":%d, "status":0}'
NOT_APPLIED = b'{"id":%d, "status":3,"message":"effect could not be applied"}'
UNKNOWN_STATE = b'{"id":0,"type":253,"state":0}'


class Ending(StageTest):
    def assert_ends(self, host):
        status = host.wait(PATIENCE)
        self.assertEqual(status, 0, "\n".join(host.errors))

    def test_the_host_ends_by_itself_while_the_bridge_lives(self):
        app = self.start_app()
        host = self.connect(app, "--still")
        app.request(id=1, type=1, code="giant", duration=60000)
        app.message()
        host.ask("quit")
        self.assert_ends(host)

    def test_a_library_that_can_not_be_loaded_is_told(self):
        broken = self.stage.folder / "broken.library"
        broken.write_text("no library")
        for library in (self.stage.folder / "missing.library", broken):
            with self.subTest(library=library.name):
                host = self.stage.try_host(library=library)
                self.assertEqual(host.wait(30), 2)
                self.assertIn("duskhollow: ", host.errors[-1])
                self.assertEqual(host.output, [])


class MissingCode(StageTest):
    def test_without_what_it_needs_the_bridge_refuses_and_keeps_looking(self):
        for name in ("wcm", "gdm", "efm"):
            with self.subTest(without=name):
                app = self.start_app()
                host = self.stage.start_host("--still", "--without", name)
                app.accept()
                app.request(id=1, type=1, code="giant")
                self.assert_messages(app, UNKNOWN_STATE, NOT_APPLIED % 1)
                lines = self.stage.wait_for_log("game::init: wcm=", 3)
                self.assertTrue(any(f"{name}=0 " in line for line in lines), lines)
                host.close()
                app.close()

    def test_what_else_is_missing_costs_its_own_effects_only(self):
        app = self.start_app()
        host = self.connect(app, "--still", "--without", "patch,cdf,warp,item,gm,lem")
        for number, code in enumerate(("hidden", "infarrows", "warpe_first", "misc_arrow", "return"), 1):
            app.request(id=number, type=1, code=code)
            self.assert_messages(app, NOT_APPLIED % number)
        app.request(id=9, type=1, code="giant")
        self.assert_messages(app, SUCCESS % 9)
        self.assertEqual(host.get("scale"), ["2", "2", "2"])

    def test_a_late_host_is_waited_for(self):
        app = self.start_app()
        self.stage.start_host("--still", "--late", "gdm:1500")
        app.accept()
        self.assert_messages(app, UNKNOWN_STATE)
        app.skip_until(READY)
        self.stage.wait_for_log("Duskhollow game link initialized")


class HostFunctions(StageTest):
    def test_items_are_granted_in_either_way(self):
        for variant, third in (("tga", -1), ("legacy", 0)):
            with self.subTest(variant=variant):
                app = self.start_app()
                host = self.connect(app, "--still", "--variant", variant)
                app.request(id=1, type=1, code="misc_arrow", quantity=3)
                app.request(id=2, type=1, code="warpe_first")
                self.assert_messages(app, SUCCESS % 1, SUCCESS % 2)
                granted, warped = host.ask("calls")
                self.assertRegex(granted, rf"^grant:50000000:\d+:{third}:-1$")
                self.assertEqual(warped, f"warp:{1042362951 - 1000}")
                self.stage.wait_for_log(f"({variant})")
                host.close()
                app.close()

    def test_a_fault_in_the_host_is_a_refusal(self):
        app = self.start_app()
        host = self.connect(app, "--still")
        host.ask("calls fault on")
        for number, code in enumerate(("misc_arrow", "warpe_first") * 3, 1):
            app.request(id=number, type=1, code=code)
            self.assert_messages(app, NOT_APPLIED % number)
        host.ask("calls fault off")
        app.request(id=50, type=1, code="misc_arrow")
        self.assert_messages(app, SUCCESS % 50)
        self.assertEqual(len(host.ask("calls")), 1)

    def test_hidden_patches_the_code_and_puts_it_back(self):
        app = self.start_app()
        host = self.connect(app, "--still")
        before = host.ask("code")
        app.request(id=1, type=1, code="hidden", duration=60000)
        self.assert_messages(app, b'{"id":1, "status":0, "timeRemaining":60000}')
        self.assertEqual(host.ask("code"), ["90", "90"])
        app.request(id=2, type=1, code="stopall")
        self.assert_messages(app, SUCCESS % 1, SUCCESS % 2)
        self.assertEqual(host.ask("code"), before)

    def test_a_spawned_enemy_stands_there_and_can_be_killed(self):
        app = self.start_app()
        host = self.connect(app, "--still")
        app.request(id=1, type=1, code="spawn_soldier")
        self.assert_messages(app, SUCCESS % 1)
        deadline = time.monotonic() + PATIENCE
        while not (characters := host.ask("characters")) and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertRegex(characters[0], r"^0:43200\d{3}:6:500/500:")
        app.request(id=2, type=1, code="killenemies")
        self.assert_messages(app, SUCCESS % 2)
        self.assertRegex(host.ask("characters")[0], r"^0:43200\d{3}:6:0/500:")


class BrokenPointers(StageTest):
    def test_effects_are_refused_where_a_pointer_leads_nowhere_and_work_again_afterwards(self):
        app = self.start_app()
        host = self.connect(app, "--still")
        host.ask("break speed")
        app.request(id=1, type=1, code="fast")
        self.assert_messages(app, NOT_APPLIED % 1)
        host.ask("mend speed")
        app.request(id=2, type=1, code="fast")
        self.assert_messages(app, SUCCESS % 2)
        host.ask("break hp")
        self.assert_messages(app, b'{"id":0,"type":253,"state":-6}')
        app.request(id=3, type=1, code="fast")
        self.assert_messages(app, NOT_APPLIED % 3)
        host.ask("mend hp")
        self.assert_messages(app, READY)


if __name__ == "__main__":
    unittest.main()
