#!/usr/bin/env python3
"""A seeded bot that plays Plumory headless for a while and fails on the faults a player meets.

The bot runs the real executable through its automation driver, one command at a time
(`plumory --headless --interactive --script -`): it writes commands on the game's standard
input and reads the `dump` and `inspect` lines the game prints back. With them it drops balls
at random, taps whatever button the open result window or popup offers, sends the host's
callback channel hostile messages now and then, and quits and restarts the game every few
minutes of game time on the same data directory, so the save file is written and read again.

It stops and fails, printing the seed and the last dump, on:
  softlock  the state is Playing with no ball waiting to be dropped, nothing entering or
            merging, for more than a few seconds of game time (or with no waiting ball at
            all for much longer)
  stuck     a window or popup stays open with nothing to close it, or the game stays out
            of play (Enter, Win, Lose) for a long time
  crash     the game exits on a signal or with a code other than 0 (a command the game
            refused also ends its run: the reason is printed)
  hang      no answer from the game for a long while (wall-clock time)
  sanitizer a sanitizer report in the game's log
  save      the quit path leaves no readable save file, the next start cannot read it, or it
            starts on another level or without the board that was saved

Every run of the game is kept in the work folder with the data directory it started from, its
command transcript and its log, so that a failing run replays alone (the line is printed).
The whole soak repeats from its seed: the bot's choices come only from the seed and from what
the game prints, and the game repeats exactly for the same seed, date and commands.

Usage: soak.py --game build/asan/plumory [--minutes 10 | --seconds 60] [--game-seconds N]
               [--seed N] [--work DIR] [--keep-going]
See docs/soak.md.
"""

import argparse
import datetime
import json
import os
import random
import selectors
import shutil
import signal
import subprocess
import sys
import time

# ---------------------------------------------------------------- limits

SOFTLOCK_SECONDS = 5.0      # game time with no waiting ball and nothing entering or merging
NO_BALL_SECONDS = 30.0      # game time in play with no waiting ball, whatever else goes on
OUT_OF_PLAY_SECONDS = 60.0  # game time in Enter, Win or Lose
STUCK_POPUP_SECONDS = 20.0  # game time a window or popup with no button stays open
TOAST_SECONDS = 10.0        # game time a toast may stay up with no new one (they fade by themselves)
HANG_SECONDS = 180.0        # wall time without an answer from the game
QUIT_SECONDS = 180.0        # wall time the quit path may take
SESSION_GAME_SECONDS = (120.0, 300.0)  # each run of the game, before a quit and a restart
START_DATE = datetime.datetime(2026, 12, 23, 10, 0, 0)
SESSIONS_KEPT = 3           # run folders kept in the work folder
SAVE_FILE = "pebble_saved_user_data.bin"  # the player record, JSON, in the data directory
SAVED_KEYS = ("level", "score", "balls")  # what a save file must hold

BOARD_HALF_WIDTH = 500.0    # the box's inner half-width in "ball_node" units
MAIN_WINDOW = "window_game_main"
TOAST = "popup_toast"
LAYERS = ("layer_popup", "layer_toast", "layer_top", "layer_tutorial", "layer_content")

SANITIZER_MARKS = (
    "ERROR: AddressSanitizer",
    "ERROR: LeakSanitizer",
    "runtime error:",
    "SUMMARY: UndefinedBehaviorSanitizer",
    "WARNING: AddressSanitizer",
)

# Actions the host sends; the hostile messages give them payloads of the wrong shape.
HOST_ACTIONS = (
    "redpacket_config", "redpacket_got", "withdraw_config", "withdraw", "withdraw_record", "wxbind",
    "task_reward", "lucky_result", "luckydraw_config", "rotary_table_reward", "sign_in_reward", "toast",
    "task_redot", "withdraw_redot", "sync_amount", "synthetic_count", "lucky_withdrawal_score",
    "ad_play", "ad_cd", "ad_error", "ad_over", "pause_music", "resume_music",
)
HUGE_NUMBERS = ("1e308", "-1e308", "1e400", "-1e400", "9223372036854775807", "9223372036854775808",
                "-9223372036854775809", "18446744073709551616", "123456789012345678901234567890",
                "4294967296", "2147483648", "-2147483649", "1e-400", "0.000000000000000000001", "-0")


class Failure(Exception):
    """A fault the soak looks for: `kind` is one of the kinds in the module's description."""

    def __init__(self, kind, detail):
        super().__init__(f"{kind}: {detail}")
        self.kind = kind
        self.detail = detail


# ---------------------------------------------------------------- hostile host messages

class HostileMessages:
    """Messages for the host's callback channel that a well-behaved host never sends."""

    def __init__(self, rng):
        self.rng = rng

    def value(self, depth=0):
        """A random JSON text: any type, huge numbers, long and odd strings."""
        r = self.rng
        pick = r.randrange(10 if depth < 3 else 7)
        if pick == 0:
            return r.choice(HUGE_NUMBERS)
        if pick == 1:
            return str(r.randint(-10**6, 10**6))
        if pick == 2:
            return r.choice(("true", "false", "null"))
        if pick == 3:
            return json.dumps(self.text())
        if pick == 4:
            return repr(r.uniform(-1e6, 1e6))
        if pick == 5:
            return '""'
        if pick == 6:
            return '"0"'
        if pick == 7:
            return "[" + ",".join(self.value(depth + 1) for _ in range(r.randrange(4))) + "]"
        keys = ("code", "msg", "data", "config", "configId", "value", "id", "amount", "isShow", "list",
                "money", "status", "type", "source", "level", "count", "rewards", "ad_id", "ad_type")
        fields = [f'{json.dumps(r.choice(keys))}:{self.value(depth + 1)}' for _ in range(r.randrange(5))]
        return "{" + ",".join(fields) + "}"

    def text(self):
        r = self.rng
        pick = r.randrange(6)
        if pick == 0:
            return "x" * r.choice((1, 100, 5000, 100000))
        if pick == 1:
            return "".join(chr(r.randrange(0x20, 0x3000)) for _ in range(r.randrange(1, 60)))
        if pick == 2:
            return "提现失败，请稍后再试"
        if pick == 3:
            return "<color=red>{0}</color>{1}%s%n\\u0000"
        if pick == 4:
            return "line\nbreak\ttab\r"
        return str(r.randint(-1, 99))

    def message(self):
        """One host line's text (bytes: some are not UTF-8)."""
        r = self.rng
        action = json.dumps(r.choice(HOST_ACTIONS))
        pick = r.randrange(12)
        if pick == 0:
            return r.choice((b"not json {", b"{", b"}", b"[]", b"null", b"123", b'"text"', b"{{{{", b"\xff\xfe\x00",
                             b'{"action":', b"\x00"))
        if pick == 1:  # the action of the wrong type
            return ('{"action":%s,"jsonData":{}}' % self.value()).encode()
        if pick == 2:  # an action nobody knows
            return ('{"action":"no_such_action_%d","jsonData":%s}' % (r.randrange(1000), self.value())).encode()
        if pick == 3:  # a known action, its payload of any type
            return ('{"action":%s,"jsonData":%s}' % (action, self.value())).encode()
        if pick == 4:  # a known action, its payload a text holding JSON (some hosts send it so)
            return ('{"action":%s,"jsonData":%s}' % (action, json.dumps(self.value()))).encode()
        if pick == 5:  # failure codes of every kind
            return ('{"action":%s,"jsonData":{"code":%s,"msg":%s}}'
                    % (action, self.value(), json.dumps(self.text()))).encode()
        if pick == 6:  # deep nesting
            depth = r.choice((50, 500, 5000))
            return ('{"action":%s,"jsonData":%s%s}' % (action, "[" * depth, "]" * depth)).encode()
        if pick == 7:  # bytes that are not UTF-8 inside strings
            return b'{"action":"toast","jsonData":{"msg":"bad \xc3\x28 \xff text"}}'
        if pick == 8:  # the host's toast
            return ('{"action":"toast","jsonData":{"msg":%s}}' % json.dumps(self.text())).encode()
        if pick == 9:  # no jsonData, or jsonData twice
            return ('{"action":%s}' % action).encode() if r.randrange(2) else \
                ('{"action":%s,"jsonData":{},"jsonData":%s}' % (action, self.value())).encode()
        if pick == 10:  # a balance or a red dot with huge numbers
            return ('{"action":%s,"jsonData":{"code":"0","data":%s,"isShow":%s,"amount":%s}}'
                    % (action, r.choice(HUGE_NUMBERS), r.choice(HUGE_NUMBERS), r.choice(HUGE_NUMBERS))).encode()
        return ('{"action":%s,"jsonData":{"code":"0","msg":"","data":%s}}' % (action, self.value())).encode()


# ---------------------------------------------------------------- one run of the game

class GameRun:
    """One plumory process, driven line by line. Every command sent is kept in a transcript."""

    def __init__(self, game, folder, data_dir, seed, now, env):
        self.folder = folder
        self.log_path = os.path.join(folder, "game.err")
        self.transcript = open(os.path.join(folder, "script.txt"), "wb")
        self.args = [game, "--headless", "--interactive", "--script", "-", "--data-dir", data_dir,
                     "--seed", str(seed), "--now", now]
        self.log = open(self.log_path, "wb")
        self.proc = subprocess.Popen(self.args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.log,
                                     env=env)
        self.selector = selectors.DefaultSelector()
        self.selector.register(self.proc.stdout, selectors.EVENT_READ)
        self.buffer = b""
        self.peak_kb = 0

    def send(self, lines):
        data = b"".join((line if isinstance(line, bytes) else line.encode()) + b"\n" for line in lines)
        self.transcript.write(data)
        self.transcript.flush()
        try:
            self.proc.stdin.write(data)
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass  # the game has gone; reading says how

    def read_line(self):
        """The next line the game prints; a Failure when it exits or stays silent too long."""
        deadline = time.monotonic() + HANG_SECONDS
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("hang", f"no answer from the game for {HANG_SECONDS:.0f} s of wall time")
            if not self.selector.select(timeout=min(left, 5.0)):
                self.watch_memory()
                continue
            chunk = os.read(self.proc.stdout.fileno(), 1 << 20)
            if not chunk:
                code = self.proc.wait(timeout=QUIT_SECONDS)
                raise self.exit_failure(code)
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        return line

    def ask(self, lines):
        """Sends the commands and a closing `dump`; returns the JSON lines printed, the dump last."""
        self.send(list(lines) + ["dump"])
        expected = 1 + sum(1 for line in lines if isinstance(line, str) and line.startswith("inspect "))
        out = []
        for _ in range(expected):
            raw = self.read_line()
            try:
                out.append(json.loads(raw))
            except ValueError:
                raise Failure("crash", f"the game printed a line that is not JSON: {raw[:200]!r}")
        self.watch_memory()
        return out

    def watch_memory(self):
        try:
            with open(f"/proc/{self.proc.pid}/status") as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        self.peak_kb = max(self.peak_kb, int(line.split()[1]))
        except OSError:
            pass

    def exit_failure(self, code):
        reason = self.refusal()
        if code < 0:
            return Failure("crash", f"the game died on signal {signal.Signals(-code).name}" +
                           (f" ({reason})" if reason else ""))
        if reason:
            return Failure("crash", f"the game refused a command and exited with {code}: {reason}")
        return Failure("crash", f"the game exited with {code} before it was asked to quit")

    def refusal(self):
        for line in self.log_tail(200):
            if line.startswith("plumory: "):
                return line
        return ""

    def quit(self):
        """Ends the run through the game's quit path; a Failure unless it exits with 0."""
        self.watch_memory()
        self.send(["quit"])
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        try:
            code = self.proc.wait(timeout=QUIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise Failure("hang", f"the game did not end {QUIT_SECONDS:.0f} s after quit")
        if code != 0:
            raise self.exit_failure(code)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()

    def close(self):
        self.kill()
        self.transcript.close()
        self.log.close()
        self.selector.close()

    def log_tail(self, count):
        self.log.flush()
        try:
            with open(self.log_path, "rb") as f:
                f.seek(0, os.SEEK_END)
                f.seek(max(0, f.tell() - 256 * 1024))
                return f.read().decode("utf-8", "replace").splitlines()[-count:]
        except OSError:
            return []

    def sanitizer_report(self):
        """The first lines of a sanitizer report in the log, or none."""
        self.log.flush()
        with open(self.log_path, "rb") as f:
            for number, raw in enumerate(f):
                line = raw.decode("utf-8", "replace")
                if any(mark in line for mark in SANITIZER_MARKS):
                    f.seek(0)
                    lines = f.read().decode("utf-8", "replace").splitlines()
                    return "\n".join(lines[number:number + 40])
        return None


# ---------------------------------------------------------------- what the dumps say

def open_views(dump):
    """Names of the open windows and popups other than the main window and toasts."""
    return [name for name in dump.get("windows", []) + dump.get("popups", []) if name not in (MAIN_WINDOW, TOAST)]


def buttons_in(tree, path):
    """Scene paths of the active nodes named btn_* under an inspected node."""
    found = []
    if not tree.get("active"):
        return found
    here = path + "/" + tree["name"]
    if tree["name"].startswith("btn_"):
        found.append(here)
    for child in tree.get("children", []):
        found.extend(buttons_in(child, here))
    return found


def find_view(tree, name, path):
    """The inspected node named `name` directly under a layer, with its path."""
    for child in tree.get("children", []):
        if child["name"] == name:
            return child, path + "/" + tree["name"]
    return None, None


class Watch:
    """The soak's checks on the sequence of dumps of one run."""

    def __init__(self):
        self.no_ball_since = None       # in play, no waiting ball
        self.idle_since = None          # ... and nothing entering or merging
        self.out_of_play_since = None
        self.toast_since = None
        self.bare_views = {}            # view name -> game time since it was seen without a button

    def check(self, dump):
        now = dump["time"]
        state = dump["state"]
        playing = state == "Playing"
        no_ball = playing and dump["curBall"] is None
        busy = any(b["willDisposed"] or not b["simulated"] for b in dump["balls"])
        self.no_ball_since = since(self.no_ball_since, no_ball, now)
        self.idle_since = since(self.idle_since, no_ball and not busy, now)
        self.out_of_play_since = since(self.out_of_play_since, not playing, now)
        # A toast shown since the last dump starts the clock again: one fades while the next shows.
        self.toast_since = since(None if dump["toasts"] else self.toast_since, TOAST in dump["popups"], now)
        if self.idle_since is not None and now - self.idle_since > SOFTLOCK_SECONDS:
            raise Failure("softlock", f"state Playing with no waiting ball and nothing entering or merging for "
                                      f"{now - self.idle_since:.1f} s of game time ({len(dump['balls'])} balls)")
        if self.no_ball_since is not None and now - self.no_ball_since > NO_BALL_SECONDS:
            raise Failure("softlock", f"state Playing with no waiting ball for {now - self.no_ball_since:.1f} s "
                                      f"of game time")
        if self.out_of_play_since is not None and now - self.out_of_play_since > OUT_OF_PLAY_SECONDS:
            raise Failure("stuck", f"state {state} for {now - self.out_of_play_since:.1f} s of game time")
        if self.toast_since is not None and now - self.toast_since > TOAST_SECONDS:
            raise Failure("stuck", f"a toast stays open for {now - self.toast_since:.1f} s of game time")

    def bare_view(self, name, now, has_button):
        """Notes whether an open view offers a button; a Failure once it has offered none for long."""
        if has_button:
            self.bare_views.pop(name, None)
            return
        first = self.bare_views.setdefault(name, now)
        if now - first > STUCK_POPUP_SECONDS:
            raise Failure("stuck", f"'{name}' stays open with no button to close it for {now - first:.1f} s "
                                   f"of game time")

    def forget_views(self, open_names):
        for name in list(self.bare_views):
            if name not in open_names:
                del self.bare_views[name]


def since(start, condition, now):
    if not condition:
        return None
    return now if start is None else start


# ---------------------------------------------------------------- the soak

class Soak:
    def __init__(self, args):
        self.game = os.path.abspath(args.game)
        self.seconds = args.seconds
        self.game_seconds = args.game_seconds if args.game_seconds is not None else float("inf")
        self.seed = args.seed
        self.keep_going = args.keep_going
        self.kept = set()  # runs that failed: their folders stay
        self.rng = random.Random(self.seed)
        self.hostile = HostileMessages(self.rng)
        self.work = os.path.abspath(args.work)
        self.data_dir = os.path.join(self.work, "data")
        self.env = dict(os.environ)
        # A sanitizer build stops at its first report; a leak on exit counts too.
        self.env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1:strict_string_checks=1")
        self.env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        self.date = START_DATE
        self.last_dump = None   # of the run going on
        self.last_state = None
        self.run_counted = False  # whether the run going on is in the figures
        self.run = None
        self.session = 0
        self.figures = {"seed": self.seed, "wallSeconds": 0, "gameSeconds": 0.0, "frames": 0, "restarts": 0,
                        "drops": 0, "taps": 0, "hostMessages": 0, "toastsSeen": 0, "wins": 0, "losses": 0,
                        "startLevel": None, "levelReached": None, "bestScore": 0, "maxBallValue": 0,
                        "maxBallsOnBoard": 0, "peakRssKb": 0, "steps": 0, "failures": [], "runs": []}

    def main(self):
        print(f"soak: seed {self.seed}, {self.seconds:.0f} s, game {self.game}, work folder {self.work}", flush=True)
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.data_dir)
        started = self.started = time.monotonic()
        self.deadline = started + self.seconds
        self.next_note = started + 60
        saved = None
        while self.playing_on(0):
            try:
                saved = self.play_session(saved)
            except Failure as failure:
                self.figures["wallSeconds"] = round(time.monotonic() - started)
                if self.last_dump is not None and not self.run_counted:  # the failed run's play counts too
                    self.figures["gameSeconds"] += self.last_dump["time"]
                    self.figures["frames"] += self.last_dump["frame"]
                self.figures["failures"].append({"kind": failure.kind, "detail": failure.detail[:500],
                                                 "run": self.session, "atMinute": round(self.figures["wallSeconds"] / 60)})
                self.report_failure(failure)
                self.kept.add(self.session)
                self.run.close()
                self.run = None
                if not self.keep_going:
                    return 1
                # The killed run saved nothing at its end: the next start reads the last save.
                saved = None
        self.figures["wallSeconds"] = round(time.monotonic() - started)
        self.write_figures()
        if self.figures["failures"]:
            print(f"soak: FAILED {len(self.figures['failures'])} times. " + json.dumps(self.figures), flush=True)
            return 1
        print("soak: passed. " + json.dumps(self.figures), flush=True)
        return 0

    def playing_on(self, run_time):
        """Whether the soak has time left, given the game time of the run going on."""
        return time.monotonic() < self.deadline and self.figures["gameSeconds"] + run_time < self.game_seconds

    def note(self):
        """A line a minute, so that a long soak shows it is alive."""
        if time.monotonic() < self.next_note:
            return
        self.next_note += 60
        f = self.figures
        print(f"soak: {(time.monotonic() - self.started) / 60:.0f} min: run {self.session}, level {f['levelReached']}, "
              f"{f['drops']} drops, {f['hostMessages']} host messages, {f['wins']} wins, {f['losses']} losses, "
              f"peak {max(f['peakRssKb'], self.run.peak_kb if self.run else 0) // 1024} MiB", flush=True)

    # One run of the game, from start to quit. `saved` is the record the last run's quit wrote;
    # returns the one this run's quit writes.
    def play_session(self, saved):
        self.session += 1
        folder = os.path.join(self.work, f"run-{self.session:03d}")
        os.makedirs(folder)
        shutil.copytree(self.data_dir, os.path.join(folder, "data-at-start"))
        if self.session - SESSIONS_KEPT not in self.kept:
            shutil.rmtree(os.path.join(self.work, f"run-{self.session - SESSIONS_KEPT:03d}"), ignore_errors=True)
        run_seed = self.rng.randrange(2**31)
        now = self.date.strftime("%Y-%m-%dT%H:%M:%S")
        self.run = GameRun(self.game, folder, self.data_dir, run_seed, now, self.env)
        self.last_dump = None
        self.run_counted = False
        length = self.rng.uniform(*SESSION_GAME_SECONDS)
        watch = Watch()
        dump = self.step(["wait 0"])
        record_checked = False
        start_time = dump["time"]
        while dump["time"] - start_time < length and self.playing_on(dump["time"]):
            if not record_checked and dump["user"] is not None:
                record_checked = True
                self.check_record_read(saved, dump["user"])
            watch.check(dump)
            dump = self.step(self.choose(dump, watch))
        self.figures["gameSeconds"] += dump["time"]
        self.figures["frames"] += dump["frame"]
        self.run_counted = True
        self.run.quit()
        self.check_sanitizer()
        self.figures["peakRssKb"] = max(self.figures["peakRssKb"], self.run.peak_kb)
        self.figures["runs"].append({"run": self.session, "gameSeconds": dump["time"], "level": dump["level"],
                                     "peakRssKb": self.run.peak_kb})
        self.run.close()
        self.run = None
        saved = self.read_save_file()
        self.figures["restarts"] += 1
        # The next start comes a while later: now and then on another day.
        self.date += datetime.timedelta(seconds=dump["time"] + self.rng.choice((5, 60, 3600, 6 * 3600, 86400)))
        return saved

    def read_save_file(self):
        """The record the quit path wrote; a Failure when it is missing or damaged."""
        path = os.path.join(self.data_dir, SAVE_FILE)
        try:
            with open(path, "rb") as f:
                record = json.loads(f.read())
        except (OSError, ValueError) as e:
            raise Failure("save", f"the quit path left no readable save file ({path}: {e})")
        if not isinstance(record, dict) or any(key not in record for key in SAVED_KEYS):
            raise Failure("save", f"the save file lacks {', '.join(SAVED_KEYS)}: {json.dumps(record)[:300]}")
        return record

    def check_record_read(self, saved, record):
        """The first record a run shows carries on from the one the last run's quit saved. The game
        may have saved again by then (a new day's gift does), with the restored balls settled a
        little, or merged: so the level must be the same and the board must still be there."""
        if self.figures["startLevel"] is None:
            self.figures["startLevel"] = record["level"]
        for line in self.run.log_tail(200):
            if SAVE_FILE in line and "cannot be read" in line:
                raise Failure("save", f"the start could not read the save file the last quit wrote: {line}")
        if saved is None:
            return
        if record.get("level") != saved["level"]:
            raise Failure("save", f"the quit saved level {saved['level']} and the next start read level "
                                  f"{record.get('level')}")
        if saved["balls"] and not record.get("balls"):
            raise Failure("save", f"the quit saved {len(saved['balls'])} balls and the next start read none")

    def step(self, commands):
        """Sends one batch of commands, reads the answers and keeps the figures."""
        lines = self.run.ask(commands)
        dump = lines[-1]
        self.last_dump = dump
        self.count(dump)
        self.note()
        return dump

    def count(self, dump):
        f = self.figures
        f["steps"] += 1
        f["toastsSeen"] += len(dump.get("toasts", []))
        if dump["user"]:
            level = dump["user"]["level"]
            f["levelReached"] = level if f["levelReached"] is None else max(f["levelReached"], level)
        f["bestScore"] = max(f["bestScore"], dump["score"] or 0)
        f["maxBallsOnBoard"] = max(f["maxBallsOnBoard"], len(dump["balls"]))
        for ball in dump["balls"]:
            f["maxBallValue"] = max(f["maxBallValue"], ball["value"])
        state = dump["state"]
        if state != self.last_state:
            if state == "Win":
                f["wins"] += 1
            elif state == "Lose":
                f["losses"] += 1
            self.last_state = state

    def choose(self, dump, watch):
        """The next batch of commands, from what the last dump shows."""
        r = self.rng
        commands = []
        # The host's callback object exists once the game has started up.
        if dump["state"] is not None and r.random() < 0.04:
            for _ in range(r.randint(1, 3)):
                commands.append(b"host " + self.hostile.message())
                self.figures["hostMessages"] += 1
        views = open_views(dump)
        watch.forget_views(views)
        toast_up = TOAST in dump["popups"]
        if views and not toast_up:
            # A toast fades by itself; tapping under it would reach the toast, not the button.
            return commands + self.tap_a_button(views[-1], dump["time"], watch)
        if dump["state"] == "Playing" and dump["curBall"] is not None and not views and not toast_up:
            x = r.uniform(-BOARD_HALF_WIDTH + 20, BOARD_HALF_WIDTH - 20)
            if r.random() < 0.05:
                x = r.choice((-BOARD_HALF_WIDTH, BOARD_HALF_WIDTH))
            commands.append(f"drop {x:.1f}")
            self.figures["drops"] += 1
            pause = r.choice((0, 0, 0.2, 0.5, 1, 1.5, 3))
            if pause:
                commands.append(f"wait {pause}")
            return commands
        return commands + [f"wait {r.choice((0.25, 0.5, 1))}"]

    def tap_a_button(self, name, now, watch):
        """Inspects the layers for the view `name` and taps one of its buttons, if it has any."""
        answers = self.run.ask([f"inspect UIRoot/root_node/{layer}" for layer in LAYERS if layer != "layer_content"])
        buttons = []
        for tree in answers[:-1]:
            view, parent = find_view(tree, name, "UIRoot/root_node")
            if view is not None:
                buttons = buttons_in(view, parent)
                break
        self.count(answers[-1])
        watch.bare_view(name, now, bool(buttons))
        if not buttons:
            return [f"wait {self.rng.choice((0.5, 1))}"]
        self.figures["taps"] += 1
        # The open animation may still run; a short wait now and then, as a player would.
        return ([f"wait {self.rng.choice((0.2, 0.5))}"] if self.rng.random() < 0.5 else []) + \
            [f"tap {self.rng.choice(buttons)}", "wait 0.25"]

    def check_sanitizer(self):
        report = self.run.sanitizer_report()
        if report:
            raise Failure("sanitizer", "the game's log holds a sanitizer report:\n" + report)

    def write_figures(self):
        with open(os.path.join(self.work, "figures.json"), "w") as out:
            json.dump(self.figures, out, indent=1)

    def report_failure(self, failure):
        run = self.run
        if run is not None:
            run.kill()
            report = run.sanitizer_report()
            if report and failure.kind != "sanitizer":
                failure = Failure("sanitizer", f"{failure.detail}; the game's log holds a sanitizer report:\n{report}")
        self.write_figures()
        err = sys.stderr
        print(f"soak: FAILED, {failure.kind}: {failure.detail}", file=err)
        print(f"soak: seed {self.seed} (again: make soak SOAK_SEED={self.seed}), run {self.session}", file=err)
        if run is not None:
            args = run.args[:]
            args[args.index("--data-dir") + 1] = "COPY"
            print(f"soak: the run replays alone: cp -r {run.folder}/data-at-start COPY; "
                  + " ".join(a if a != "-" else f"{run.folder}/script.txt" for a in args
                             if a != "--interactive"), file=err)
        print("soak: last dump: " + json.dumps(self.last_dump, ensure_ascii=False), file=err)
        if run is not None:
            print(f"soak: the end of the game's log ({run.log_path}):", file=err)
            for line in run.log_tail(30):
                print("  " + line[:400], file=err)
        print("soak: figures: " + json.dumps(self.figures), file=err)
        err.flush()


def main():
    parser = argparse.ArgumentParser(description="Plays Plumory headless with a seeded bot; see docs/soak.md.")
    parser.add_argument("--game", required=True, help="the plumory executable (the asan build for a soak)")
    length = parser.add_mutually_exclusive_group()
    length.add_argument("--minutes", type=float, help="how long to play (wall time), default 10")
    length.add_argument("--seconds", type=float, help="how long to play (wall time)")
    parser.add_argument("--game-seconds", type=float,
                        help="stop once this much game time is played, if the wall time has not run out first: "
                             "the soak then ends at the same point on any machine fast enough")
    parser.add_argument("--seed", type=int, help="the bot's seed (default: a random one, printed)")
    parser.add_argument("--work", default="soak-work", help="folder for the runs' data, transcripts and logs")
    parser.add_argument("--keep-going", action="store_true",
                        help="after a failure, report it, start the game again and play on to the end; "
                             "the soak still fails at the end")
    args = parser.parse_args()
    if args.seconds is None:
        args.seconds = 60 * (args.minutes if args.minutes is not None else 10)
    if args.seconds <= 0:
        parser.error("the soak needs a time above 0")
    if args.seed is None:
        args.seed = random.SystemRandom().randrange(2**31)
    if not os.access(args.game, os.X_OK):
        parser.error(f"--game: '{args.game}' is not an executable")
    return Soak(args).main()


if __name__ == "__main__":
    sys.exit(main())
