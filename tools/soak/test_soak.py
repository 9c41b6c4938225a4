#!/usr/bin/env python3
"""Checks of the soak bot itself: that each fault it looks for makes it fail, on stand-in games
that misbehave on purpose, and that its hostile messages stay on one script line."""

import argparse
import contextlib
import io
import os
import random
import stat
import sys
import tempfile
import textwrap
import unittest

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import soak  # noqa: E402


def dump(time, state="Playing", cur=True, balls=(), popups=(), windows=("window_game_main",), level=1):
    ball = {"uid": 1, "value": 2, "x": 0.0, "y": 700.0, "simulated": False, "dropProtected": False,
            "willDisposed": False}
    return {"frame": int(time * 60), "time": time, "state": state, "level": level, "score": 0,
            "windows": list(windows), "popups": list(popups), "balls": list(balls), "curBall": ball if cur else None,
            "user": {"level": level}, "money": 0.0, "toasts": [], "sounds": []}


def on_board(merging=False, simulated=True):
    return {"uid": 2, "value": 4, "x": 0.0, "y": 0.0, "simulated": simulated, "dropProtected": False,
            "willDisposed": merging}


class WatchTest(unittest.TestCase):
    def play(self, dumps):
        watch = soak.Watch()
        for d in dumps:
            watch.check(d)

    def test_each_stall_fails_after_its_time_and_not_before(self):
        cases = [
            # (what, the dump repeated every half second, seconds it may last, kind)
            ("no waiting ball, nothing moving", dict(cur=False, balls=[on_board()]), soak.SOFTLOCK_SECONDS, "softlock"),
            ("no waiting ball, a merge that never ends", dict(cur=False, balls=[on_board(merging=True)]),
             soak.NO_BALL_SECONDS, "softlock"),
            ("no waiting ball, a ball that never finishes entering", dict(cur=False, balls=[on_board(simulated=False)]),
             soak.NO_BALL_SECONDS, "softlock"),
            ("a lost level that never comes back", dict(state="Lose", cur=False), soak.OUT_OF_PLAY_SECONDS, "stuck"),
            ("a toast that never fades", dict(popups=["popup_toast"]), soak.TOAST_SECONDS, "stuck"),
        ]
        for what, shape, limit, kind in cases:
            with self.subTest(what):
                steps = int(limit * 2)
                self.play([dump(10 + i * 0.5, **shape) for i in range(steps)])  # up to the limit: fine
                with self.assertRaises(soak.Failure) as caught:
                    self.play([dump(10 + i * 0.5, **shape) for i in range(steps + 2)])
                self.assertEqual(caught.exception.kind, kind)

    def test_a_new_waiting_ball_or_play_resets_the_clocks(self):
        dumps = []
        for i in range(200):
            gap = i % 8 == 0  # a ball comes back every four seconds
            dumps.append(dump(i * 0.5, cur=gap, balls=[on_board()]))
        self.play(dumps)
        self.play([dump(i * 0.5, state="Win" if i % 40 < 30 else "Playing") for i in range(400)])
        toasts = [dump(i * 0.5, popups=["popup_toast"]) for i in range(100)]
        for d in toasts[::4]:
            d["toasts"] = ["one more"]  # a new toast every two seconds keeps the layer busy
        self.play(toasts)

    def test_a_view_without_a_button_fails_once_it_stays(self):
        watch = soak.Watch()
        watch.bare_view("window_success", 1.0, False)
        watch.bare_view("window_success", 1.0 + soak.STUCK_POPUP_SECONDS, False)
        watch.forget_views([])  # it closed
        watch.bare_view("window_success", 50.0, False)
        with self.assertRaises(soak.Failure) as caught:
            watch.bare_view("window_success", 50.1 + soak.STUCK_POPUP_SECONDS, False)
        self.assertEqual(caught.exception.kind, "stuck")

    def test_buttons_are_found_under_the_view_when_active(self):
        tree = {"name": "window_failure", "active": True, "children": [
            {"name": "root", "active": True, "children": [
                {"name": "btn_again", "active": True, "children": []},
                {"name": "btn_close", "active": False, "children": []}]}]}
        self.assertEqual(soak.buttons_in(tree, "UIRoot/root_node/layer_popup"),
                         ["UIRoot/root_node/layer_popup/window_failure/root/btn_again"])


class HostileMessagesTest(unittest.TestCase):
    def test_every_message_stays_on_one_line(self):
        hostile = soak.HostileMessages(random.Random(5))
        for _ in range(3000):
            message = hostile.message()
            self.assertIsInstance(message, bytes)
            self.assertNotIn(b"\n", message)
            self.assertTrue(message.strip(), "a host line needs a message")

    def test_the_same_seed_gives_the_same_messages(self):
        a, b = soak.HostileMessages(random.Random(9)), soak.HostileMessages(random.Random(9))
        self.assertEqual([a.message() for _ in range(200)], [b.message() for _ in range(200)])


# A stand-in for the game: answers every dump with the same line, and misbehaves as told.
FAKE_GAME = textwrap.dedent('''\
    #!{python}
    import json, os, signal, sys, time
    mode = {mode!r}
    data = sys.argv[sys.argv.index("--data-dir") + 1]
    t = 0.0
    user = {{"level": 1, "score": 0, "balls": []}}
    for line in sys.stdin:
        line = line.strip()
        if line == "quit":
            # The record it saves; one that forgets reads level 1 again on the next start.
            with open(os.path.join(data, "pebble_saved_user_data.bin"), "w") as f:
                json.dump(dict(user, level=2) if mode == "forgets" else user, f)
            sys.exit(3 if mode == "bad_exit" else 0)
        if line.startswith("host ") and t < 1:
            # As the game: the host's callback object comes with the start-up.
            sys.stderr.write('plumory: script line 3: host: no object "ZorvSdkCallback" takes the method "callback"\\n')
            sys.exit(2)
        if line.startswith("wait "):
            t += float(line.split()[1])
        if line.startswith("drop "):
            t += 0.05
        if line.startswith("inspect "):
            print(json.dumps({{"name": line.rsplit("/", 1)[1], "active": True, "children": []}}), flush=True)
        if line != "dump":
            continue
        if mode == "segfault" and t > 3:
            os.kill(os.getpid(), signal.SIGSEGV)
        if mode == "sanitizer" and t > 3:
            sys.stderr.write("==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x1\\n")
            sys.stderr.flush()
            os.abort()
        if mode == "silent" and t > 3:
            time.sleep(60)
        cur = None if mode == "softlock" and t > 2 else {{"uid": 1, "value": 2, "x": 0, "y": 700,
              "simulated": False, "dropProtected": False, "willDisposed": False}}
        state = "Playing" if t >= 1 else None  # the first second starts the game up
        print(json.dumps({{"frame": int(t * 60), "time": t, "state": state, "level": 1, "score": 0,
                          "windows": ["window_game_main"], "popups": [], "balls": [], "curBall": cur,
                          "user": user, "money": 0.0, "toasts": [], "sounds": []}}), flush=True)
''')


class SoakRunTest(unittest.TestCase):
    def run_soak(self, mode, seconds=20, keep_going=False):
        folder = tempfile.mkdtemp(prefix="soak-test-")
        game = os.path.join(folder, "fake-game")
        with open(game, "w") as f:
            f.write(FAKE_GAME.format(python=sys.executable, mode=mode))
        os.chmod(game, os.stat(game).st_mode | stat.S_IEXEC)
        args = argparse.Namespace(game=game, seconds=seconds, seed=3, work=os.path.join(folder, "work"),
                                  keep_going=keep_going, game_seconds=None)
        err = io.StringIO()
        with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(err):
            code = soak.Soak(args).main()
        return code, err.getvalue()

    def test_each_fault_fails_the_soak_and_names_the_seed(self):
        cases = [("softlock", "softlock"), ("segfault", "crash"), ("sanitizer", "sanitizer"),
                 ("silent", "hang"), ("bad_exit", "crash"), ("forgets", "save")]
        saved = soak.HANG_SECONDS, soak.SESSION_GAME_SECONDS
        soak.HANG_SECONDS, soak.SESSION_GAME_SECONDS = 3.0, (12.0, 12.0)
        try:
            for mode, kind in cases:
                with self.subTest(mode):
                    code, err = self.run_soak(mode)
                    self.assertEqual(code, 1, err)
                    self.assertIn(f"soak: FAILED, {kind}:", err)
                    self.assertIn("seed 3", err)
                    self.assertIn("soak: last dump: {", err)
        finally:
            soak.HANG_SECONDS, soak.SESSION_GAME_SECONDS = saved

    def test_keep_going_plays_on_after_a_failure_and_still_fails(self):
        saved = soak.SESSION_GAME_SECONDS
        soak.SESSION_GAME_SECONDS = (12.0, 12.0)
        try:
            code, err = self.run_soak("softlock", seconds=6, keep_going=True)
        finally:
            soak.SESSION_GAME_SECONDS = saved
        self.assertEqual(code, 1, err)
        self.assertGreater(err.count("soak: FAILED, softlock:"), 1, "each run's softlock is reported")

    def test_a_well_behaved_game_passes(self):
        saved = soak.SESSION_GAME_SECONDS
        soak.SESSION_GAME_SECONDS = (6.0, 6.0)
        try:
            code, err = self.run_soak("good", seconds=4)
        finally:
            soak.SESSION_GAME_SECONDS = saved
        self.assertEqual(code, 0, err)


if __name__ == "__main__":
    unittest.main()
