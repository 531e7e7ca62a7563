#!/usr/bin/env python3
"""Figures of the web build, measured in headless Chromium (SwiftShader) as a
phone (390 x 844 CSS pixels at a device pixel ratio of 3): the whole transfer
gzipped, the time from navigation to the first frame of the loading screen
(first visit and a visit from the offline copy), and the frame rate of play on
a shipped level in the browser's own frame timing. Reported, not asserted.

  measure_web.py --web BUILD_WEB --bin BUILD/bin --config web-config [--level ID] [--seconds N]
"""
import argparse
import gzip
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cdp  # noqa: E402

PAGE_FILES = ["index.html", "cakeants-page.js", "cakeants.js", "cakeants.wasm", "cakeants.data",
              "manifest.webmanifest", "sw.js", "icons/icon-192.png", "icons/icon-512.png",
              "icons/icon-maskable-512.png"]

# Counts the page's animation frames for a while; the frame times' spread too.
FRAME_RATE = """new Promise((done) => {
  const times = [];
  const until = performance.now() + %d;
  const step = (t) => { times.push(t); if (t < until) requestAnimationFrame(step); else done(times); };
  requestAnimationFrame(step);
})"""


def transfer_sizes(web):
    rows = []
    for name in PAGE_FILES:
        path = os.path.join(web, name)
        with open(path, "rb") as f:
            data = f.read()
        rows.append((name, len(data), len(gzip.compress(data, 9))))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--web", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--config", required=True)
    parser.add_argument("--level", default="castle")
    parser.add_argument("--seconds", type=float, default=5.0)
    args = parser.parse_args()

    rows = transfer_sizes(args.web)
    print("transfer (bytes, gzip -9):")
    for name, raw, packed in rows:
        print("  %-28s %10d %10d" % (name, raw, packed))
    total = sum(p for _, _, p in rows)
    print("  %-28s %10d %10d  (%.2f MB gzipped)" % ("total", sum(r for _, r, _ in rows), total, total / 1e6))

    server = subprocess.Popen([os.path.join(args.bin, "cakeants-devserver"), "--web-root", args.web,
                               "--config-dir", args.config, "--port", "0"],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    base = server.stdout.readline().split()[-1]
    browser = cdp.Browser()
    try:
        page = browser.new_page()
        page.phone(390, 844, 3)
        firsts = []
        for visit in ("first visit", "second visit (offline copy)", "third visit (offline copy)"):
            page.navigate(base + "/?seed=1")
            shown = page.wait_for("window.cakeantsTimes && window.cakeantsTimes.navigationToFirstFrameMs", 60)
            firsts.append((visit, shown))
            page.wait_for("window.cakeantsState && window.cakeantsState.scene === 'Gameplay'", 60)
            page.wait_for("navigator.serviceWorker.controller !== null", 10)
        for visit, ms in firsts:
            print("navigation to the loading screen's first frame, %s: %.0f ms" % (visit, ms))
        page.navigate(base + "/?seed=1&level=" + args.level)
        page.wait_for("window.cakeantsState && window.cakeantsState.scene === 'Gameplay'", 60)
        page.pump(2.0)
        times = page.evaluate(FRAME_RATE % int(args.seconds * 1000), timeout=args.seconds + 30)
        gaps = sorted(b - a for a, b in zip(times, times[1:]))
        fps = (len(times) - 1) / ((times[-1] - times[0]) / 1000.0)
        print("play on '%s' at 390 x 844 x 3 (SwiftShader): %.1f fps over %.1f s; frame time median %.1f ms,"
              " 95th percentile %.1f ms, worst %.1f ms"
              % (args.level, fps, (times[-1] - times[0]) / 1000.0, gaps[len(gaps) // 2],
                 gaps[int(len(gaps) * 0.95)], gaps[-1]))
    finally:
        browser.close()
        server.terminate()
        server.wait(timeout=10)
        server.stdout.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
