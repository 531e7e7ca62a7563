#!/usr/bin/env python3
"""The web build in a real browser: headless Chromium, driven through its
DevTools protocol, as a phone held upright (390 x 844 CSS pixels at a device
pixel ratio of 3, touch), with the page served by cakeants-devserver
--web-root, which also answers the game's publisher requests.

  web_test.py --web BUILD_WEB --bin BUILD/bin --assets ASSETS [--screenshots DIR]

Skips (exit status 77) with the reason when there is no web build or no
Chromium. The tap sequence comes from the desktop's solver (the one auto-play
follows) and the desktop game plays it headless too: both must end the same.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

SKIP = 77
CANVAS = (390.0, 844.0)
PHONE = (390, 844, 3)
SEED = "7"
ARGS = None

# Points of the settings popup on the 390 x 844 canvas.
GEAR = (32, 42)
SOUNDS_TOGGLE = (285, 366)
HAPTIC_TOGGLE = (285, 411)
POPUP_CLOSE = (329, 270)
CONTINUE = (195, 727)
# The front box of column c: AntBoxSystem's layout (64 px boxes, 72 px pitch,
# centred; the first row's top at 660).
BOX_WIDTH, COL_PITCH, FRONT_ROW_CENTRE_Y = 64.0, 72.0, 660.0 + 26.0


def front_box(column, columns):
    start = (CANVAS[0] - (columns * BOX_WIDTH + (columns - 1) * (COL_PITCH - BOX_WIDTH))) / 2.0
    return start + COL_PITCH * column + BOX_WIDTH / 2.0, FRONT_ROW_CENTRE_Y


class WebBuildTest(unittest.TestCase):
    """One browser profile for the whole class: the tests run in order (a
    first visit, a reload, the settings, then offline) as a player would."""

    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="cakeants-web-test-")
        cls.events = os.path.join(cls.tmp, "events.jsonl")
        cls.server = subprocess.Popen(
            [os.path.join(ARGS.bin, "cakeants-devserver"), "--web-root", ARGS.web, "--config-dir",
             ARGS.config, "--events-out", cls.events, "--port", "0"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        first = cls.server.stdout.readline().strip()
        if "listening on" not in first:
            raise RuntimeError("the devserver did not start: " + first)
        cls.base = first.split()[-1]
        cls.browser = cdp.Browser()
        cls.page = cls.browser.new_page()
        cls.page.phone(*PHONE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        if cls.server.poll() is None:
            cls.server.terminate()
            cls.server.wait(timeout=10)
        cls.server.stdout.close()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    # Helpers -------------------------------------------------------------

    def state(self):
        return self.page.evaluate("window.cakeantsState || null")

    def wait_for_play(self, timeout=60):
        play = self.page.wait_for(
            "window.cakeantsState && window.cakeantsState.scene === 'Gameplay' && window.cakeantsState.play",
            timeout)
        self.assertTrue(play, "the level never appeared; scenes: %s" % self.page.evaluate("window.cakeantsScenes"))
        return play

    def open_fresh(self, query=""):
        self.page.console.clear()
        self.page.exceptions.clear()
        self.page.log_entries.clear()
        self.page.navigate(self.base + "/" + query)
        shown = self.page.wait_for("window.cakeantsTimes && window.cakeantsTimes.navigationToFirstFrameMs", 60)
        self.assertTrue(shown, "no frame was drawn; console: %s" % self.page.console[-5:])

    def canvas_to_page(self, x, y):
        width, height = self.page.evaluate("[document.getElementById('area').clientWidth,"
                                           " document.getElementById('area').clientHeight]")
        scale = min(width / CANVAS[0], height / CANVAS[1])
        return (width - CANVAS[0] * scale) / 2 + x * scale, (height - CANVAS[1] * scale) / 2 + y * scale

    def tap_canvas(self, x, y):
        self.page.tap(*self.canvas_to_page(x, y))

    def errors(self):
        found = [text for level, text in self.page.console if level in ("error", "assert")]
        found += ["exception: %s" % e for e in self.page.exceptions]
        found += ["%s (%s)" % (text, url) for level, text, url in self.page.log_entries if level == "error"]
        return found

    def saved_preferences(self):
        text = self.page.evaluate(
            "(() => { try { return FS.readFile('/persistent/prefs.json', {encoding: 'utf8'}); }"
            " catch (e) { return null; } })()")
        return json.loads(text) if text else {}

    def wait_saved(self, condition, timeout=10):
        """Waits until what the page wrote to the browser's storage satisfies
        the condition: read back from IndexedDB by a second file system."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            stored = self.page.evaluate("""new Promise((done) => {
                const open = indexedDB.open('/persistent');
                open.onerror = () => done(null);
                open.onsuccess = () => {
                  const db = open.result;
                  if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); return done(null); }
                  const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/persistent/prefs.json');
                  get.onsuccess = () => {
                    const entry = get.result;
                    db.close();
                    done(entry && entry.contents ? new TextDecoder().decode(entry.contents) : null);
                  };
                  get.onerror = () => { db.close(); done(null); };
                };
              })""")
            if stored and condition(json.loads(stored)):
                return True
            self.page.pump(0.2)
        return False

    @staticmethod
    def columns_of(level):
        with open(os.path.join(ARGS.assets, "Resources", "Levels", level + ".json"), encoding="utf-8") as f:
            return len(json.load(f)["antStacks"])

    def play_taps(self, columns, path):
        """Taps the front box of each column in turn; a tap the game turned
        down (a box still moving up) is tapped again, so the machine's speed
        does not matter."""
        for number, column in enumerate(path):
            before = self.wait_for_play()["boxesLeft"]
            for attempt in range(40):
                self.tap_canvas(*front_box(column, columns))
                if self.page.wait_for("window.cakeantsState.play.boxesLeft < %d" % before, 1.0, 0.05):
                    break
            else:
                self.fail("tap %d (column %d) was never taken" % (number, column))

    # Tests, in the order a player meets them ------------------------------

    def test_1_first_visit_loading_screen_then_level_won_by_touch(self):
        self.open_fresh("?seed=" + SEED)
        if ARGS.screenshots:
            self.page.screenshot(os.path.join(ARGS.screenshots, "web_loading.png"))
        play = self.wait_for_play()
        scenes = self.page.evaluate("window.cakeantsScenes")
        self.assertEqual(scenes[:2], ["Loading", "Gameplay"])
        # The canvas is sharp: as many pixels as the screen has.
        size = self.page.evaluate("[canvas.width, canvas.height, innerWidth, innerHeight, devicePixelRatio]")
        self.assertEqual(size[:2], [size[2] * size[4], size[3] * size[4]])
        if ARGS.screenshots:
            self.page.screenshot(os.path.join(ARGS.screenshots, "web_play_start.png"))

        level = play["level"]
        tested = json.loads(subprocess.run(
            [os.path.join(ARGS.bin, "cakeants-levels"), "test", "--json",
             os.path.join(ARGS.assets, "Resources", "Levels", level + ".json")],
            check=True, capture_output=True, text=True).stdout.splitlines()[0])
        path = tested["solutionPath"]
        columns = self.columns_of(level)
        self.play_taps(columns, path[: len(path) // 2])
        if ARGS.screenshots:
            self.page.pump(1.0)
            self.page.screenshot(os.path.join(ARGS.screenshots, "web_play_mid.png"))
        self.play_taps(columns, path[len(path) // 2:])
        won = self.page.wait_for(
            "window.cakeantsState.play && window.cakeantsState.play.state === 'Won' && window.cakeantsState.play",
            120)
        self.assertTrue(won, "not won: %s" % self.state())
        if ARGS.screenshots:
            self.page.pump(2.0)
            self.page.screenshot(os.path.join(ARGS.screenshots, "web_win.png"))

        # The same taps on the desktop, headless, with the same seed end the same way.
        desktop = subprocess.run(
            [os.path.join(ARGS.bin, "cakeants"), "--headless", "--no-render", "--seed", SEED, "--level", level,
             "--taps", ",".join(map(str, path)), "--max-seconds", "600", "--summary"],
            capture_output=True, text=True, env=dict(os.environ, CAKEANTS_NO_USER_DATA="1"))
        self.assertEqual(desktop.returncode, 0, desktop.stderr[-2000:])
        summary = json.loads(desktop.stdout.strip().splitlines()[-1])
        for key in ("level", "state", "cubesLeft", "antsReleased", "boxesLeft"):
            self.assertEqual(won[key], summary[key], key)
        self.assertEqual(self.errors(), [])

        # Continue goes on to the next level.
        for attempt in range(20):
            self.tap_canvas(*CONTINUE)
            if self.page.wait_for("window.cakeantsState.play && window.cakeantsState.play.level !== '%s'" % level,
                                  1.0):
                break
        else:
            self.fail("Continue never led to the next level: %s" % self.state())

    def test_2_reload_keeps_progress(self):
        # The win moved the player on; after a reload the next level is played.
        self.assertTrue(self.wait_saved(lambda prefs: prefs.get("CurrentLevel", 0) >= 1),
                        "the progress never reached the browser's storage")
        self.open_fresh("?seed=" + SEED)
        play = self.wait_for_play()
        self.assertNotEqual(play["level"], "heart")
        self.assertGreaterEqual(self.saved_preferences().get("CurrentLevel", 0), 1)
        self.assertEqual(self.errors(), [])

    def test_2b_events_reach_the_collector_from_the_page(self):
        # The services' events go out through the browser's fetch, with the
        # bearer token, and are let go only on the collector's acknowledgement.
        deadline = time.monotonic() + 30
        names = []
        while time.monotonic() < deadline:
            if os.path.exists(self.events):
                with open(self.events, encoding="utf-8") as f:
                    names = [json.loads(line)["name"] for line in f if line.strip()]
            if "app_start" in names:
                break
            self.page.pump(0.5)
        self.assertIn("app_start", names)
        self.assertEqual(len(names), len(set(json.loads(l)["id"] for l in open(self.events, encoding="utf-8")
                                              if l.strip())))

    def test_3_settings_toggles_persist(self):
        self.wait_for_play()
        before = self.saved_preferences()
        self.tap_canvas(*GEAR)
        self.page.pump(0.8)
        self.tap_canvas(*SOUNDS_TOGGLE)
        self.page.pump(0.3)
        self.tap_canvas(*HAPTIC_TOGGLE)
        self.page.pump(0.3)
        self.tap_canvas(*POPUP_CLOSE)
        flipped = {key: 0 if before.get(key, 1) else 1 for key in ("SoundsOn", "HapticOn")}
        self.assertTrue(self.wait_saved(lambda prefs: all(prefs.get(k) == v for k, v in flipped.items())),
                        "the toggles never reached the browser's storage: %s" % self.saved_preferences())
        self.open_fresh()
        self.wait_for_play()
        after = self.saved_preferences()
        for key, value in flipped.items():
            self.assertEqual(after.get(key), value, key)
        self.assertEqual(self.errors(), [])

    def test_4_landscape_asks_to_turn_the_phone(self):
        self.page.phone(PHONE[1], PHONE[0], PHONE[2])
        try:
            shown = self.page.wait_for(
                "getComputedStyle(document.getElementById('turn')).display !== 'none'", 5)
            self.assertTrue(shown, "no 'turn your phone' screen in landscape")
        finally:
            self.page.phone(*PHONE)
        hidden = self.page.wait_for("getComputedStyle(document.getElementById('turn')).display === 'none'", 5)
        self.assertTrue(hidden)

    def test_5_plays_offline_after_the_first_visit(self):
        controlled = self.page.wait_for("navigator.serviceWorker && navigator.serviceWorker.controller !== null",
                                        30)
        self.assertTrue(controlled, "no service worker controls the page")
        # No network at all: the server is gone and the page is offline.
        self.server.terminate()
        self.server.wait(timeout=10)
        self.page.send("Network.emulateNetworkConditions",
                       {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
        try:
            self.open_fresh("?seed=" + SEED)
            play = self.wait_for_play()
            self.assertEqual(self.page.evaluate("getComputedStyle(document.getElementById('failed')).display"),
                             "none")
            columns = self.columns_of(play["level"])
            self.play_taps(columns, [0])
        finally:
            self.page.send("Network.emulateNetworkConditions",
                           {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--screenshots", default="")
    ARGS, rest = parser.parse_known_args()
    ARGS.web = os.path.abspath(ARGS.web)
    if os.environ.get("CAKEANTS_SKIP_WEB"):
        print("SKIPPED: CAKEANTS_SKIP_WEB is set (no web build)")
        return SKIP
    if not os.path.isfile(os.path.join(ARGS.web, "cakeants.wasm")):
        print("SKIPPED: no web build in %s (make web builds it)" % ARGS.web)
        return SKIP
    if not cdp.chromium_path():
        print("SKIPPED: no Chromium (scripts/setup.sh --web installs it)")
        return SKIP
    result = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
