#!/usr/bin/env python3
"""Draws the web app's icons into web/icons/ from the game's own art: the
loading screen's colours and cube palette, and the ant of the boxes.

Standard library only (the shapes and the PNG writer of make_textures.py):

    python3 tools/make_web_icons.py [--out DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_textures as t  # noqa: E402

PALETTE = ("f06d7a", "ffd166", "7bd389", "5fa8ff", "c48cf0", "ff9f5a")
# A small cake of cubes, as on the loading screen: rows from the top.
CAKE = ["..01..", ".2345.", "012345"]


def icon(size, maskable):
    cv = t.Canvas(size, size)
    k = size / 512.0
    background = t.vgrad(0, t.hex_color("e6dccf"), size, t.hex_color("cfc4b4"))
    if maskable:
        # Full bleed: the launcher cuts its own shape.
        cv.draw(lambda x, y: -1, background)
        scale = 0.72
    else:
        cv.draw(t.sd_round_box(size / 2, size / 2, size / 2 - 2 * k, size / 2 - 2 * k, 96 * k), background)
        scale = 0.9
    s = k * scale
    cx = size / 2
    cv.draw(t.sd_circle(cx, size / 2 - 30 * s, 190 * s), t.hex_color("fff3dc", 0.6), soft=120 * s)
    # The cubes.
    cube = 56 * s
    top = size / 2 - 150 * s
    for row, pattern in enumerate(CAKE):
        left = cx - len(pattern) * cube / 2
        for col, ch in enumerate(pattern):
            if ch == ".":
                continue
            base = t.hex_color(PALETTE[int(ch)])
            x = left + col * cube + cube / 2
            y = top + row * cube + cube / 2
            cv.draw(t.sd_round_box(x + 3 * s, y + 4 * s, cube / 2 - 3 * s, cube / 2 - 3 * s, 8 * s),
                    t.shade(base, 0.55))
            cv.draw(t.sd_round_box(x, y, cube / 2 - 3 * s, cube / 2 - 3 * s, 8 * s),
                    t.vgrad(y - cube / 2, t.shade(base, 1.2), y + cube / 2, t.shade(base, 0.9)))
            cv.draw(t.sd_round_box(x - 8 * s, y - 10 * s, 10 * s, 6 * s, 4 * s), (1, 1, 1, 0.45))
    # The ant, carrying on below the cake.
    shape, body = t.ant_silhouette(cx, size / 2 + 120 * s, 4.4 * s)
    cv.draw(t.offset(shape, 4 * s), (1, 1, 1, 0.9))
    cv.draw(shape, t.hex_color("5a3d28"))
    for part in body:
        cv.draw(t.offset(part, -4 * s), t.vgrad(size / 2, t.hex_color("8a6547"), size, t.hex_color("5a3d28")))
    return cv


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "web", "icons"))
    args = parser.parse_args(argv)
    os.makedirs(args.out, exist_ok=True)
    for name, size, maskable in (("icon-192", 192, False), ("icon-512", 512, False),
                                 ("icon-maskable-512", 512, True)):
        path = os.path.join(args.out, name + ".png")
        icon(size, maskable).save(path)
        print("wrote %s" % os.path.normpath(path))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
