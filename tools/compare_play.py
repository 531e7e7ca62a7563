#!/usr/bin/env python3
"""Shows that a change of structure left play as it was.

Runs two builds of the game the same way and compares what they leave:
nine headless screenshots of seeded play (byte for byte) and three scripted
runs (exit status, the events waiting in the outbox and the saved settings,
with times and ids blanked, since those differ between any two runs).

usage: compare_play.py BASE_TREE NEW_TREE [--keep DIR]
  A tree is a checkout with its build in build/ (build/bin/cakeants).
  --keep DIR  leaves the two runs' outputs in DIR/base and DIR/new.

Exit status: 0 the same, 1 a difference (listed), 2 usage or a missing build.
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

# Headless screenshots of a 390 x 844 window: name and flags.
SHOTS = [
    ("s1_start", ["--frames", "2"]),
    ("s2_auto60", ["--autoplay", "--frames", "60"]),
    ("s3_auto300", ["--autoplay", "--frames", "300"]),
    ("s4_auto900", ["--autoplay", "--frames", "900"]),
    ("s5_heart", ["--level", "heart", "--autoplay", "--frames", "400"]),
    ("s6_taps", ["--taps", "0,1,2,0,1,2,0,1", "--frames", "500"]),
    ("s7_debug", ["--debug-overlay", "--frames", "30"]),
    ("s8_speed", ["--press", "336,42@1", "--autoplay", "--frames", "500", "--level", "castle"]),
    ("s9_won", ["--autoplay", "--frames", "6000"]),
]

# Scripted runs without drawing whose outbox and settings are compared.
RUNS = [
    ("e1", ["--autoplay", "--frames", "6000", "--ads", "watch", "--summary"]),
    ("e2", ["--level", "castle", "--press", "336,42@1", "--press", "20,40@3", "--autoplay", "--frames", "8000",
            "--ads", "watch"]),
    ("e3", ["--taps", "0,0,0,0,0,0,0,0,0,0", "--frames", "3000", "--ads", "watch"]),
]

# Fields that hold a time or an id: different in every run, blanked.
VARYING = {
    "id", "device_id", "device_idfa", "init_ts", "varnet_deviceId", "deviceId", "varnet_init_install_time",
    "play_time", "varnet_play_time", "SpeedBoostEndTime", "ts", "time", "timestamp", "session_id",
    "varnet_session_id"
}


def blank(value):
    if isinstance(value, dict):
        return {k: ("<varies>" if k in VARYING else blank(v)) for k, v in value.items()}
    if isinstance(value, list):
        return [blank(v) for v in value]
    if isinstance(value, str):
        return re.sub(r"Load time: \d+ms", "Load time: N", value)
    return value


def normalised_folder(folder):
    """The persistent folder's files as text, times and ids blanked."""
    lines = []
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if name.endswith(".lock") or not os.path.isfile(path):
            continue
        lines.append("== " + re.sub(r"-[0-9a-f]+-[0-9a-f]+", "-N", name))
        with open(path, errors="replace") as f:
            text = f.read()
        try:
            lines.append(json.dumps(blank(json.loads(text)), sort_keys=True))
            continue
        except ValueError:
            pass
        for line in text.splitlines():
            try:
                lines.append(json.dumps(blank(json.loads(line)), sort_keys=True))
            except ValueError:
                lines.append(line)
    return "\n".join(lines) + "\n"


def run_tree(tree, out):
    binary = os.path.join(tree, "build", "bin", "cakeants")
    os.makedirs(out, exist_ok=True)
    common = ["--headless", "--seed", "7", "--mute"]
    for name, flags in SHOTS:
        with tempfile.TemporaryDirectory() as persistent:
            subprocess.run([binary] + common + ["--size", "390x844", "--persistent-dir", persistent] + flags +
                           ["--screenshot", os.path.join(out, name + ".png")],
                           cwd=tree, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    for name, flags in RUNS:
        with tempfile.TemporaryDirectory() as persistent:
            done = subprocess.run([binary] + common + ["--no-render", "--persistent-dir", persistent] + flags,
                                  cwd=tree, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            with open(os.path.join(out, name + ".txt"), "w") as f:
                f.write("exit status %d\n" % done.returncode)
                f.write(normalised_folder(persistent))


def main(argv):
    args = list(argv)
    keep = None
    if "--keep" in args:
        at = args.index("--keep")
        if at + 1 >= len(args):
            print("compare_play.py: --keep needs a folder", file=sys.stderr)
            return 2
        keep = args[at + 1]
        del args[at:at + 2]
    if len(args) != 2 or any(a.startswith("-") for a in args):
        print(__doc__.strip().split("\n\n")[2], file=sys.stderr)
        return 2
    for tree in args:
        if not os.access(os.path.join(tree, "build", "bin", "cakeants"), os.X_OK):
            print("compare_play.py: no build in %s (build/bin/cakeants)" % tree, file=sys.stderr)
            return 2
    work = keep or tempfile.mkdtemp(prefix="compare_play.")
    try:
        outs = [os.path.join(work, side) for side in ("base", "new")]
        for tree, out in zip(args, outs):
            shutil.rmtree(out, ignore_errors=True)
            run_tree(os.path.abspath(tree), out)
        names = [n + ".png" for n, _ in SHOTS] + [n + ".txt" for n, _ in RUNS]
        differ = []
        for name in names:
            got = []
            for out in outs:
                path = os.path.join(out, name)
                got.append(open(path, "rb").read() if os.path.exists(path) else None)
            if got[0] is None or got[0] != got[1]:
                differ.append(name + (" (not made)" if got[0] is None else ""))
        for name in differ:
            print("differs: " + name)
        if differ:
            return 1
        print("the same: %d screenshots and %d scripted runs" % (len(SHOTS), len(RUNS)))
        return 0
    finally:
        if keep is None:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
