#!/usr/bin/env python3
"""Plays the demo with the real programs over real TCP: the host with the bridge, and the app.

Prints every event as it happens, and the host's values before and after each effect. The exit status is 0 only if
every step succeeded."""

import argparse
import json
import os
import pathlib
import subprocess
import sys
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "scripts" / "lib"))

from app import PORT, App, matches  # noqa: E402
from host import Host, HostError  # noqa: E402
from programs import Programs  # noqa: E402
from screen import Bar, Screen  # noqa: E402

SAFE_AREA_EFFECT = 9621
RESTING_ANIMATION = 68000
DRAWN_BIT = 0x08
NO_GRAVITY_BIT = 0x20
RAT_COMPANIONS = 3


class StepFailed(Exception):
    pass


class Story:
    def __init__(self, programs):
        self.programs = programs
        self.screen = Screen()
        self.host = None
        self.app = None
        self.shown = 0  # number of the app's events shown so far
        self.results = []

    # Output

    def pump(self):
        """Prints new events and redraws the bars."""
        while self.app and self.shown < len(self.app.events):
            event = self.app.events[self.shown]
            self.shown += 1
            self.show_event(event)
        self.screen.draw()

    def show_event(self, event):
        kind = event["event"]
        if kind == "sent":
            options = "".join(f" {key}={event[key]}" for key in ("duration", "viewer") if key in event)
            what = event.get("code") or "what state is the game in?"
            self.screen.say("app", f"{event['id']}: {what}{options}")
        elif kind == "answer":
            self.show_answer(event)
        elif kind == "state":
            asked = f", requested by {event['requestId']}" if event["requestId"] else ""
            self.screen.say("bridge", f"the game is {event['state']}{asked}")
        elif kind == "connected":
            self.screen.say("bridge", "connected to the app")
        elif kind == "disconnected":
            self.screen.say("app", f"the connection is {event['reason']}")
        elif kind == "error":
            self.screen.say("app", f"ERROR: {event['message']}")

    def show_answer(self, event):
        left = event.get("timeRemaining")
        status, code, number = event["status"], event.get("code", "?"), event["id"]
        text = f"{number}: {code}: {status}"
        if left is not None:
            text += f", {left / 1000:.1f} s left"
        if "message" in event:
            text += f', "{event["message"]}"'
        bars = self.screen.bars
        if left is None:
            bars.pop(number, None)
        elif number not in bars:
            bars[number] = Bar(f"{number} {code}", left)
        else:
            bars[number].set(left, running=status != "Paused")
        self.screen.say("bridge", text)

    def show(self, *names):
        values = ", ".join(f"{name} = {' '.join(self.host.get(name))}" for name in names)
        self.screen.say("host", values)

    def order(self, line, meaning):
        self.screen.say("host", f"{meaning} ({line})")
        self.host.ask(line)

    # Expectations

    def event(self, seconds, what, **fields):
        """Waits for an event with these fields from the app. Prints all events until then."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            found = self.app.take(0.1, **fields)
            self.pump()
            if found:
                return found
            self.check_running()
        raise StepFailed(f"no {what} within {seconds} s")

    def state(self, name, seconds=8):
        return self.event(seconds, f"the state {name}", event="state", state=name)

    def answer(self, number, status, seconds=5, **fields):
        return self.event(seconds, f"{status} for request {number}", event="answer", id=number, status=status, **fields)

    def value(self, name, *values, seconds=2):
        seen = self.host.wait_for(name, values, seconds, self.pump)
        self.screen.say("host", f"{name} = {' '.join(seen)}")
        if seen != list(values):
            raise StepFailed(f"{name} should be {' '.join(values)}")

    def bit(self, name, bit, is_set):
        flags = int(self.host.get(name)[0])
        self.screen.say("host", f"{name} = 0x{flags:02x}")
        if bool(flags & bit) != is_set:
            raise StepFailed(f"bit 0x{bit:02x} of {name} should be {int(is_set)}")

    def reports(self, what, count, meaning, seconds=5):
        """Asks the host for `what` ("spawns" or "calls") until it has reported `count`. Prints and returns them."""
        reports = []
        deadline = time.monotonic() + seconds
        while len(reports) < count:
            for report in self.host.ask(what):
                reports.append(report)
                self.screen.say("host", meaning(report))
            if time.monotonic() > deadline:
                raise StepFailed(f"the host reports {len(reports)} {what} instead of {count}")
            self.pass_time(0.05)
        return reports

    def has_host_called(self, code, viewer, kind, meaning):
        """Sends a request and checks that the bridge calls a host function of this kind for it."""
        self.answer(self.send(code, viewer=viewer), "Success")
        call = self.reports("calls", 1, lambda call: f"{meaning} ({call})")[0]
        if not call.startswith(f"{kind}:"):
            raise StepFailed(f"this should be a {kind}: {call}")

    def codes(self):
        """The app's list of effects, by code."""
        listing = subprocess.run(self.programs.command(self.programs.app, "list", "--json"), capture_output=True,
                                 check=True, text=True, encoding="utf-8", timeout=60)
        return {entry["code"]: entry for entry in map(json.loads, listing.stdout.splitlines())}

    def check_running(self):
        for name, process in (("host", self.host), ("app", self.app)):
            if not process.is_running():
                raise StepFailed(f"the {name} has ended: {' '.join(process.errors[-3:])}")

    def send(self, code, **options):
        number = self.app.send(code, **options)
        self.pump()
        if number is None:
            raise StepFailed(f"{code} was not sent")
        return number

    def refused(self, code):
        self.answer(self.send(code), "NotApplied", message="effect could not be applied")

    def pass_time(self, seconds):
        """Waits, and keeps printing new events."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self.pump()
            time.sleep(0.05)

    # Steps

    def game_settles(self):
        """The game settles and reports Ready"""
        self.event(15, "the bridge's connection", event="connected")
        self.state("Ready", 10)
        self.show("hp", "scale", "speed")

    def giant_grows_and_shrinks(self):
        """The effect giant doubles the player's size for 4 s"""
        self.value("scale", "1", "1", "1")
        number = self.send("giant", duration=4000, viewer="Ann")
        self.answer(number, "Success", timeRemaining=4000)
        self.value("scale", "2", "2", "2")
        self.answer(number, "Finished", 6)
        self.value("scale", "1", "1", "1")

    def fast_pauses_while_loading(self):
        """The effect fast pauses on a loading screen, resumes and finishes"""
        number = self.send("fast", duration=4000, viewer="Ben")
        self.answer(number, "Success", timeRemaining=4000)
        self.value("speed", "2")
        self.pass_time(1.5)
        self.order("load on", "a loading screen starts")
        left = self.answer(number, "Paused")["timeRemaining"]
        self.state("Loading")
        self.pass_time(1)
        self.order("load off", "the loading screen ends")
        if self.answer(number, "Resumed")["timeRemaining"] != left:
            raise StepFailed("the time was counted while the game was loading")
        self.state("Ready")
        self.answer(number, "Finished", left / 1000 + 3)
        self.value("speed", "1")

    def safe_area_refuses_some(self):
        """In a safe area, some effects are refused and others are accepted"""
        self.order(f"speffects {SAFE_AREA_EFFECT}", "the player enters a safe area")
        self.state("SafeArea")
        self.refused("hidden")
        number = self.send("tall", duration=1500)
        self.answer(number, "Success", timeRemaining=1500)
        self.value("scale", "1", "3", "1")
        self.answer(number, "Finished")
        self.order("speffects", "the player leaves it")
        self.state("Ready")

    def resting_refuses_everything(self):
        """No effect is accepted while the player rests at a grace"""
        self.order(f"set animation {RESTING_ANIMATION}", "the player sits down")
        self.state("Resting")
        self.refused("giant")
        self.refused("heals")
        self.order("set animation 0", "the player gets up")
        self.state("Ready")

    def stopall_undoes_everything(self):
        """The code stopall undoes all running effects"""
        running = [self.send(code, duration=60000) for code in ("giant", "nogravity", "invis")]
        for number in running:
            self.answer(number, "Success", timeRemaining=60000)
        self.value("scale", "2", "2", "2")
        self.bit("gravity_flag", NO_GRAVITY_BIT, True)
        self.bit("draw_flag", DRAWN_BIT, False)
        number = self.send("stopall")
        for stopped in [*running, number]:
            self.answer(stopped, "Success")
        self.value("scale", "1", "1", "1")
        self.bit("gravity_flag", NO_GRAVITY_BIT, False)
        self.bit("draw_flag", DRAWN_BIT, True)

    def camera_moves_away(self):
        """The effect camfar moves the camera away and brings it back"""
        self.value("camera_distance", "3.8")
        number = self.send("camfar", duration=1500, viewer="Cleo")
        self.answer(number, "Success", timeRemaining=1500)
        self.value("camera_distance", "10")
        self.answer(number, "Finished")
        self.value("camera_distance", "3.8")

    def enemy_appears(self):
        """A rat appears, followed by its companions"""
        number = self.send("spawn_rat", viewer="Dan")
        self.answer(number, "Success")
        self.reports("spawns", 1 + RAT_COMPANIONS, lambda spawn: f"a character of id {spawn.split(':')[0]} appears")

    def item_arrives(self):
        """An item arrives"""
        self.has_host_called("misc_prawn", "Eve", "grant", "the player gets an item")

    def player_is_warped(self):
        """A warp takes the player to another grace"""
        self.has_host_called("warpe_beast", "Finn", "warp", "the player is warped")
        self.state("Loading")
        self.state("Ready", 15)

    def refusal_has_a_reason(self):
        """An effect that would change nothing is refused, and the app's list says why"""
        self.show("hp", "max_hp")
        self.refused("heals")
        reason = self.codes()["heals"]["refusedWhen"]
        self.screen.say("app", f"heals is refused when: {reason}")

    def unknown_code_fails(self):
        """An unknown code is answered with Failure"""
        self.answer(self.send("teapot"), "Failure", message="unknown effect")

    def app_goes_and_comes_back(self):
        """The app restarts, and the bridge reconnects"""
        number = self.send("slow", duration=1500)
        self.answer(number, "Success", timeRemaining=1500)
        self.value("speed", "0.5")
        self.app.kill()
        self.pump()
        self.screen.bars.clear()
        self.screen.say("app", "ended")
        self.app.__exit__()
        self.value("speed", "1", seconds=4)
        self.start_app()
        self.screen.say("app", "started again")
        self.event(6, "the bridge's connection", event="connected")
        asked = self.app.do("state")
        self.event(3, "the state asked for", event="state", requestId=asked, state="Ready")

    STEPS = (game_settles, giant_grows_and_shrinks, fast_pauses_while_loading, safe_area_refuses_some,
             resting_refuses_everything, stopall_undoes_everything, camera_moves_away, enemy_appears, item_arrives,
             player_is_warped, refusal_has_a_reason, unknown_code_fails, app_goes_and_comes_back)

    # The whole story

    def start_app(self):
        self.shown = 0
        self.app = App(self.programs)
        if self.app.wait_until(lambda: self.app.events, 30) and matches(self.app.events[0], {"event": "listening"}):
            return
        raise StepFailed(f"the app does not listen: {' '.join(self.app.errors[-3:])}")

    def play(self):
        try:
            self.start_app()
            self.screen.say("app", f"kestrune listens on port {PORT}")
            self.host = Host(self.programs)
            self.host.ask("names", 60)
            self.screen.say("host", f"duskhollow runs with {self.programs.library.name}")
            for step in self.STEPS:
                self.play_step(step)
        except (StepFailed, HostError) as failure:
            self.screen.line(f"FAILED: {failure}")
            self.results.append(("The programs start", str(failure)))
        finally:
            for process in (self.host, self.app):
                if process:
                    process.__exit__()
        return all(problem is None for _, problem in self.results) and len(self.results) == len(self.STEPS)

    def play_step(self, step):
        title = step.__doc__
        self.screen.line(f"\n{len(self.results) + 1}. {title}")
        try:
            step(self)
            self.results.append((title, None))
        except (StepFailed, HostError) as failure:
            self.pump()
            self.screen.bars.clear()
            self.screen.line(f"  FAILED: {failure}")
            self.results.append((title, str(failure)))

    def summarise(self, seconds):
        print(f"\nSummary ({seconds:.0f} s)")
        for title, problem in self.results:
            print(f"  {'ok    ' if problem is None else 'FAILED'}  {title}" + (f": {problem}" if problem else ""))
        log = self.programs.folder / "duskhollow_ks_tcp.log"
        if self.host and log.exists():
            print(f"\nThe last lines of the bridge's log, {log}:")
            lines = [line for line in log.read_text("utf-8", "replace").splitlines() if line]
            for line in lines[-6:]:
                print(f"  {line}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=ROOT / "build" / "release", metavar="FOLDER",
                        help="the build folder that holds the programs (build/release)")
    parser.add_argument("--emulator", metavar="PROGRAM", help="starts the programs, for those of another system")
    options = parser.parse_args()
    programs = Programs(options.build, options.emulator)
    if missing := programs.missing():
        print(f"story: not built: {', '.join(map(str, missing))}", file=sys.stderr)
        return 2
    programs.prepare()
    story = Story(programs)
    start = time.monotonic()
    try:
        succeeded = story.play()
    except KeyboardInterrupt:
        print("\nstopped")
        return 130
    except BrokenPipeError:
        # The reader closed the output. Redirect it, so that the interpreter's last flush does not fail too.
        os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())
        return 1
    story.summarise(time.monotonic() - start)
    return 0 if succeeded else 1


if __name__ == "__main__":
    sys.exit(main())
