#!/usr/bin/env python3
"""Builds the shipped level files from the source art in tools/levels/art/.

  python3 tools/levels/build_levels.py            build all, check, print table
  python3 tools/levels/build_levels.py --rate     also estimate random-play wins
  python3 tools/levels/build_levels.py --sheet    also draw docs/levels.png (own previews)
  python3 tools/levels/build_levels.py --preview-tool build/bin/cakeants-levels
                                                  docs/levels.png from the game's previews
  python3 tools/levels/build_levels.py --only ID  build just that level
  python3 tools/levels/build_levels.py --tune ID[,ID..]|all [--write] [--plays N]
                                                  deal the boxes to each level's target share,
                                                  played by the game's simulated players
  python3 tools/levels/build_levels.py --force    also replace level files changed since
                                                  this script last wrote them

Each art file holds one level: settings, a palette legend and pixel rows, or
a 'generate:' line for the round, symmetric pictures. See art/README.txt.
Only the Python standard library is used.
"""

import argparse
import hashlib
import json
import math
import multiprocessing
import os
import random
import shutil
import subprocess
import tempfile
import struct
import sys
import zlib
from collections import deque

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import devtester  # noqa: E402
import patterns  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
ART_DIR = os.path.join(HERE, "art")
OUT_DIR = os.path.join(ROOT, "assets", "Resources", "Levels")
SHEET = os.path.join(ROOT, "docs", "levels.png")

# The game's default level order; one art file per id.
SEQUENCE = (
    "heart,apple,icecream,castle,pizza,cactus3,plant 1,retro_tv 1,kaleid_0310_111427,kw_lollipop,"
    "butterfly,mandala_0310_140222,kw5_balloon_dog,kw8_car,kw_cherries,kw_rainbow,kw6_volcano,kw5_dragon,"
    "kw_bunny,kw5_sailboat,mandala_0310_104903,kw7_jellyfish,kw_rocket,kw5_castle,kw8_fish,star_0310_204839,"
    "snowman,kw8_owl,kw7_balloon,mandala_0311_170242,kw6_windmill,kw5_pineapple,kw8_house,mandala_0311_180519,"
    "kw8_cloud,kw7_paw,mandala_0311_183435,kw6_space_planet"
).split(",")

# The colour-matching simulated player's win share each level aims at, by
# position: unlosable first levels, a first loss by level 8, then a ramp that
# drops to a hard level now and then and eases off right after it.
TARGETS = (
    1.0, 1.0, 1.0, 0.95, 0.92, 0.88, 0.92, 0.85, 0.88, 0.75,
    0.85, 0.70, 0.85, 0.65, 0.60, 0.82, 0.72, 0.65, 0.50, 0.78,
    0.68, 0.60, 0.80, 0.52, 0.80, 0.65, 0.58, 0.75, 0.50, 0.75,
    0.62, 0.52, 0.78, 0.60, 0.48, 0.72, 0.60, 0.50,
)

# Where each mechanic first appears (a level of its own, where taking it out
# must change the colour-matcher's share by 10 points or more), and from
# where on each may be used.
INTRODUCED = {"water": 8, "groups": 10, "secret": 14}
COMBINED_FROM = 16  # from here on a level may use all three

LEVEL_TOOL = os.path.join(ROOT, "build", "bin", "cakeants-levels")
# What the script last wrote to each level file (sha256 of the text): a file
# that no longer matches was changed by someone else and is not replaced.
MANIFEST = os.path.join(HERE, "built.json")

# Friendly named colours; an art file's legend picks from these by name and
# may give its own hex instead.
COLORS = {
    "red": "#FF4D5E", "cherry": "#E63946", "coral": "#FF7F6B", "orange": "#FF9F1C",
    "amber": "#FFB627", "yellow": "#FFD93D", "cream": "#FFF1C9", "lime": "#A8E04A",
    "green": "#3CC15E", "leaf": "#2E9E4F", "forest": "#237A45", "mint": "#9BF0C8",
    "teal": "#22C3B0", "sky": "#63C7FF", "blue": "#3A86FF", "navy": "#2F4C9E",
    "night": "#23285C", "purple": "#8C5CF6", "violet": "#C07CFF", "lilac": "#D9C2FF",
    "pink": "#FF6FAE", "rose": "#FFADC9", "peach": "#FFC7A1", "tan": "#E3B27A",
    "brown": "#9C6644", "choco": "#6B4230", "white": "#F7F9FC", "silver": "#C9D2DD",
    "grey": "#8F9BAA", "slate": "#56627A", "ink": "#353A4F", "gold": "#F2C12E",
    "magenta": "#E84AC9", "ice": "#BFEFFF",
}

TILE = 168           # contact sheet tile size in pixels
DARK_FACTOR = 0.72   # Dark = Fill scaled towards black
LIGHT_BLEND = 0.35   # Light = Fill blended this far towards white


# ----------------------------------------------------------------- colours

def parse_hex(text):
    t = text.strip().lstrip("#")
    if len(t) != 6:
        raise ValueError("colour must be #RRGGBB: %r" % text)
    return tuple(int(t[i:i + 2], 16) for i in (0, 2, 4))


def to_hex(rgb):
    return "#" + "".join("%02X" % max(0, min(255, int(round(v)))) for v in rgb)


def dark_of(rgb):
    return tuple(v * DARK_FACTOR for v in rgb)


def light_of(rgb):
    return tuple(v + (255 - v) * LIGHT_BLEND for v in rgb)


# ------------------------------------------------------------- art parsing

class LevelSource:
    def __init__(self, path):
        self.path = path
        self.settings = {}
        self.legend = {}      # char -> colour name
        self.palette = {}     # colour name -> (fill, dark, light) hex strings
        self.rows = []
        self.explicit = []    # explicit stack lines
        self.generate = None


def parse_art(path):
    src = LevelSource(path)
    section = None
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            where = "%s:%d" % (os.path.basename(path), lineno)
            line = raw.strip()
            if section == "art" and line and not line.startswith("#") and line != "stacks:":
                src.rows.append(line)
                continue
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if line in ("art:", "palette:", "stacks:"):
                section = line[:-1]
                continue
            if section == "stacks" and line.startswith("|"):
                src.explicit.append((where, line[1:].split()))
                continue
            if section == "palette" and "=" in line and len(line.split("=", 1)[0].strip()) == 1:
                ch, rest = [p.strip() for p in line.split("=", 1)]
                if len(ch) != 1 or ch in ".~":
                    raise SystemExit("%s: legend char must be one character other than . ~ #" % where)
                parts = rest.split()
                name, fill, dark, light = parts[0], None, None, None
                for p in parts[1:]:
                    if p.startswith("dark="):
                        dark = to_hex(parse_hex(p[5:]))
                    elif p.startswith("light="):
                        light = to_hex(parse_hex(p[6:]))
                    else:
                        fill = to_hex(parse_hex(p))
                if fill is None:
                    if name not in COLORS:
                        raise SystemExit("%s: unknown colour name %r (give a hex)" % (where, name))
                    fill = COLORS[name]
                rgb = parse_hex(fill)
                src.legend[ch] = name
                src.palette[name] = (fill, dark or to_hex(dark_of(rgb)), light or to_hex(light_of(rgb)))
                continue
            if ":" in line:
                key, value = [p.strip() for p in line.split(":", 1)]
                if key == "generate":
                    src.generate = value
                else:
                    src.settings[key] = value
                section = None
                continue
            raise SystemExit("%s: cannot read %r" % (where, line))
    if "id" not in src.settings:
        raise SystemExit("%s: missing 'id:'" % path)
    return src


def generated_grid(src):
    words = src.generate.split()
    kind = words[0]
    args = dict(w.split("=", 1) for w in words[1:])
    n = int(args["n"])
    seed = int(args.get("seed", "1"))
    names = args["colors"].split(",")
    for name in names:
        if name not in src.palette:
            if name not in COLORS:
                raise SystemExit("%s: unknown colour %r in generate" % (src.path, name))
            rgb = parse_hex(COLORS[name])
            src.palette[name] = (COLORS[name], to_hex(dark_of(rgb)), to_hex(light_of(rgb)))
    if kind == "mandala":
        return patterns.mandala(n, int(args.get("folds", "8")), seed, names,
                                int(args.get("bands", "5")), args.get("water", "0") == "1")
    if kind == "kaleid":
        return patterns.kaleidoscope(n, int(args.get("folds", "8")), seed, names)
    if kind == "star":
        return patterns.star(n, int(args.get("points", "8")), seed, names)
    if kind == "snow":
        return patterns.snowflake(n, seed, names)
    raise SystemExit("%s: unknown generator %r" % (src.path, kind))


def grid_of(src):
    if src.generate:
        return generated_grid(src)
    if not src.rows:
        raise SystemExit("%s: no art rows" % src.path)
    width = max(len(r) for r in src.rows)
    grid = []
    for r, row in enumerate(src.rows):
        cells = []
        for c, ch in enumerate(row.ljust(width, ".")):
            if ch == "." or ch == " ":
                cells.append("")
            elif ch == "~":
                cells.append("WATER")
            elif ch in src.legend:
                cells.append(src.legend[ch])
            else:
                raise SystemExit("%s: art row %d column %d: %r is not in the legend" % (src.path, r + 1, c + 1, ch))
        grid.append(cells)
    return grid


# -------------------------------------------------------------- arranging

def cube_depths(grid):
    """Cubes that must go before each cube becomes reachable from outside."""
    rows, cols = len(grid), len(grid[0])
    INF = 10 ** 9
    cost = [[INF] * cols for _ in range(rows)]
    dq = deque()
    for r in range(rows):
        for c in range(cols):
            if (r in (0, rows - 1) or c in (0, cols - 1)) and grid[r][c] != "WATER":
                w = 1 if grid[r][c] else 0
                if w < cost[r][c]:
                    cost[r][c] = w
                    (dq.appendleft if w == 0 else dq.append)((r, c))
    while dq:
        r, c = dq.popleft()
        for dr, dc in ((0, 1), (0, -1), (1, 0), (-1, 0)):
            rr, cc = r + dr, c + dc
            if 0 <= rr < rows and 0 <= cc < cols and grid[rr][cc] != "WATER":
                w = 1 if grid[rr][cc] else 0
                if cost[r][c] + w < cost[rr][cc]:
                    cost[rr][cc] = cost[r][c] + w
                    (dq.appendleft if w == 0 else dq.append)((rr, cc))
    return {(r, c): cost[r][c] - 1 for r in range(rows) for c in range(cols)
            if grid[r][c] and grid[r][c] != "WATER"}


def split_count(n, size):
    k = max(1, int(math.ceil(n / float(size))))
    base, extra = divmod(n, k)
    return [base + (1 if i < extra else 0) for i in range(k)]


def arrange(src, grid, seed):
    """Deals each colour's boxes into columns in the order the picture is
    eaten from the outside in, with some seeded unevenness."""
    s = src.settings
    columns = int(s.get("columns", "5"))
    default_box = int(s.get("box", "10"))
    spread = float(s.get("spread", "0"))
    secrets = int(s.get("secret", "0"))
    groups = int(s.get("groups", "0"))
    rng = random.Random(seed)
    depth = cube_depths(grid)
    order = []
    for (r, c), d in depth.items():
        order.append((d, -r, c, grid[r][c]))
    order.sort()
    cells_by_color = {}
    for d, _, _, key in order:
        cells_by_color.setdefault(key, []).append(d)
    boxes = []
    for key, ds in cells_by_color.items():
        size = int(s.get("box." + key, default_box))
        at = 0
        for count in split_count(len(ds), size):
            boxes.append([ds[at] + rng.uniform(0, 0.5), key, count])
            at += count
    boxes.sort(key=lambda b: b[0])
    # Traps: boxes of the most deeply buried colours put on top of the
    # rightmost columns, where a hasty tap parks them in a slot for long.
    traps = []
    want = int(s.get("trap", "0"))
    if want:
        first_depth = {}
        for d, key, _ in boxes:
            first_depth.setdefault(key, d)
        buried = sorted(first_depth, key=lambda k: -first_depth[k])
        buried = [k for k in buried if first_depth[k] >= 1]
        # too few boxes of buried colours: halve the biggest of them
        while sum(1 for b in boxes if b[1] in buried) < want:
            pool = [b for b in boxes if b[1] in buried and b[2] >= 6]
            if not pool:
                break
            big = max(pool, key=lambda b: b[2])
            half = big[2] // 2
            big[2] -= half
            boxes.insert(boxes.index(big) + 1, [big[0], big[1], half])
        for key in buried:
            for b in reversed(boxes):
                if len(traps) < want and b[1] == key and first_depth[key] >= 1:
                    traps.append(b)
        boxes = [b for b in boxes if b not in traps]
    stacks = [[] for _ in range(columns)]
    for _, key, count in boxes:
        col = min(range(columns), key=lambda i: len(stacks[i]) + rng.uniform(0, spread))
        stacks[col].append({"color": key, "count": count, "secret": False, "group": 0})
    trap_cols = int(s.get("trapcols", "2"))
    # traprow 1 puts each trap under the top box of its column instead of on top.
    trap_row = int(s.get("traprow", "0"))
    for i, (_, key, count) in enumerate(traps):
        col = columns - 1 - (i % trap_cols)
        stacks[col].insert(min(trap_row, len(stacks[col])), {"color": key, "count": count, "secret": False, "group": 0})
    # Secret boxes go just under the top boxes first, where a player would
    # look to choose between two columns.
    deep = [(ci, bi) for ci, st in enumerate(stacks) for bi in range(1, len(st))]
    rng.shuffle(deep)
    deep.sort(key=lambda cb: cb[1])
    for ci, bi in deep[:secrets]:
        stacks[ci][bi]["secret"] = True
    pairs = []
    for ci, st in enumerate(stacks):
        for cj in range(ci + 1, columns):
            for bi in range(1, min(len(st), len(stacks[cj]))):
                pairs.append((ci, cj, bi))
    rng.shuffle(pairs)
    used = set()
    g = 0
    for ci, cj, bi in pairs:
        if g >= groups:
            break
        if (ci, bi) in used or (cj, bi) in used:
            continue
        g += 1
        stacks[ci][bi]["group"] = g
        stacks[cj][bi]["group"] = g
        used.update([(ci, bi), (cj, bi)])
    return stacks


def explicit_stacks(src):
    """'| color:count ?color:count g2/color:count' -> stacks ('?' secret)."""
    stacks = []
    for where, tokens in src.explicit:
        st = []
        for tok in tokens:
            secret = tok.startswith("?")
            tok = tok.lstrip("?")
            group = 0
            if tok.startswith("g") and "/" in tok:
                g, tok = tok.split("/", 1)
                group = int(g[1:])
            if ":" not in tok:
                raise SystemExit("%s: box %r must be colour:count" % (where, tok))
            key, count = tok.split(":", 1)
            if key not in src.palette:
                raise SystemExit("%s: box colour %r is not in the palette" % (where, key))
            st.append({"color": key, "count": int(count), "secret": secret, "group": group})
        stacks.append(st)
    return stacks


# ----------------------------------------------------------------- layout

def layout(rows, cols):
    """Cube size, gap and top edge as the play field lays the grid out."""
    n = max(rows, cols)
    s = math.floor((331.5 / n) * 0.9)
    s = 2 if s < 2 else min(s, 15)
    g = 1 if s > 6 else 0.5
    c = s + g
    w = c * cols - g
    while s > 2 and w > 331.5:
        s -= 1
        g = 1 if s > 6 else 0.5
        c = s + g
        w = c * cols - g
    return s, g, c, (390 - w) / 2.0


def placement(grid):
    rows, cols = len(grid), len(grid[0])
    s, g, c, start_x = layout(rows, cols)
    offset_y = 100.0
    used = [r for r in range(rows) if any(grid[r])]
    top = offset_y + c * used[0]
    bottom = offset_y + c * used[-1] + s
    wanted = max(80.0, 80 + 0.2 * (586 - 50 - 80 - (bottom - top)))
    if abs(wanted - top) > 1:
        offset_y += wanted - top
    return s, g, c, start_x, offset_y


# ------------------------------------------------------------------ output

def level_json(level_id, grid, palette_order, palette, stacks):
    s, g, _, _, offset_y = placement(grid)
    rows, cols = len(grid), len(grid[0])
    q = lambda v: ('"%s"' % v.replace("\\", "\\\\").replace('"', '\\"'))
    out = ["{"]
    out.append('  "id": %s,' % q(level_id))
    out.append('  "offsetY": %s,' % repr(round(float(offset_y), 3)))
    out.append('  "cubeSize": %s,' % repr(float(s)))
    out.append('  "gap": %s,' % repr(float(g)))
    out.append('  "gridRows": %d,' % rows)
    out.append('  "gridCols": %d,' % cols)
    out.append('  "grid": [')
    for r in range(rows):
        line = ", ".join(q(cell) for cell in grid[r])
        out.append("    " + line + ("," if r < rows - 1 else ""))
    out.append("  ],")
    out.append('  "palette": [')
    for i, key in enumerate(palette_order):
        fill, dark, light = palette[key]
        out.append('    {"key": %s, "fill": %s, "dark": %s, "light": %s}%s'
                   % (q(key), q(fill), q(dark), q(light), "," if i < len(palette_order) - 1 else ""))
    out.append("  ],")
    out.append('  "antStacks": [')
    for si, st in enumerate(stacks):
        out.append('    {"boxes": [')
        for bi, b in enumerate(st):
            out.append('      {"color": %s, "count": %d, "secret": %s, "group": %d}%s'
                       % (q(b["color"]), b["count"], "true" if b["secret"] else "false", b["group"],
                          "," if bi < len(st) - 1 else ""))
        out.append("    ]}" + ("," if si < len(stacks) - 1 else ""))
    out.append("  ]")
    out.append("}")
    return "\n".join(out) + "\n"


def dev_level(grid, stacks):
    rows, cols = len(grid), len(grid[0])
    cells = [grid[r][c] for r in range(rows) for c in range(cols)]
    return devtester.Level(rows, cols, cells,
                           [[(b["color"], b["count"], b["group"]) for b in st] for st in stacks])


def nearest_geometry(grid):
    s, _, c, start_x, offset_y = placement(grid)
    rows, cols = len(grid), len(grid[0])
    cube_xy = [(start_x + c * cc + s / 2.0, offset_y + c * rr + s / 2.0)
               for rr in range(rows) for cc in range(cols)]
    slot_xy = [(19 + 72 * i + 32, 586.0) for i in range(5)]
    return slot_xy, cube_xy


# ---------------------------------------------------------------- drawing

FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001010010",
    "8": "111101111101111", "9": "111101111001111", "a": "010101111101101", "b": "110101110101110",
    "c": "011100100100011", "d": "110101101101110", "e": "111100110100111", "f": "111100110100100",
    "g": "011100101101011", "h": "101101111101101", "i": "111010010010111", "j": "001001001101010",
    "k": "101101110101101", "l": "100100100100111", "m": "101111111101101", "n": "110101101101101",
    "o": "010101101101010", "p": "110101110100100", "q": "010101101110011", "r": "110101110101101",
    "s": "011100010001110", "t": "111010010010010", "u": "101101101101111", "v": "101101101101010",
    "w": "101101111111101", "x": "101101010101101", "y": "101101010010010", "z": "111001010100111",
    "_": "000000000000111", ".": "000000000000010", " ": "000000000000000",
}


class Canvas:
    def __init__(self, w, h, bg):
        self.w, self.h = w, h
        self.px = bytearray(bytes(bg) * (w * h))

    def rect(self, x, y, w, h, rgb):
        rgb = bytes(int(v) for v in rgb)
        for yy in range(max(0, y), min(self.h, y + h)):
            a = (yy * self.w + max(0, x)) * 3
            b = (yy * self.w + min(self.w, x + w)) * 3
            if b > a:
                self.px[a:b] = rgb * ((b - a) // 3)

    def blit(self, other, x, y):
        for yy in range(other.h):
            a = ((y + yy) * self.w + x) * 3
            self.px[a:a + other.w * 3] = other.px[yy * other.w * 3:(yy + 1) * other.w * 3]

    def text(self, x, y, s, rgb, scale=2):
        for ch in s.lower():
            glyph = FONT.get(ch, FONT[" "])
            for i, bit in enumerate(glyph):
                if bit == "1":
                    self.rect(x + (i % 3) * scale, y + (i // 3) * scale, scale, scale, rgb)
            x += 4 * scale

    def save(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def read_png(path):
    """Decodes an 8-bit RGB or RGBA, non-interlaced PNG into a Canvas."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG" % path)
    pos, idat, w, h, ctype = 8, b"", 0, 0, 0
    while pos < len(data):
        n = struct.unpack(">I", data[pos:pos + 4])[0]
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            w, h, depth, ctype, _, _, inter = struct.unpack(">IIBBBBB", body)
            if depth != 8 or ctype not in (2, 6) or inter:
                raise ValueError("%s: only 8-bit RGB/RGBA non-interlaced PNGs" % path)
        elif tag == b"IDAT":
            idat += body
        pos += 12 + n
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(idat)
    stride = w * bpp
    prev = bytearray(stride)
    out = Canvas(w, h, (0, 0, 0))
    p = 0
    for y in range(h):
        ft = raw[p]
        line = bytearray(raw[p + 1:p + 1 + stride])
        p += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ft == 1:
                line[i] = (line[i] + a) & 255
            elif ft == 2:
                line[i] = (line[i] + b) & 255
            elif ft == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif ft == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pr) & 255
        prev = line
        for x in range(w):
            q = x * bpp
            rgb = line[q:q + 3]
            if bpp == 4:  # composite over the sheet background
                al = line[q + 3] / 255.0
                rgb = bytes(int(v * al + 250 * (1 - al)) for v in rgb)
            o = (y * w + x) * 3
            out.px[o:o + 3] = rgb
    return out


def render_preview(grid, palette, size):
    rows, cols = len(grid), len(grid[0])
    cell = max(1, (size - 8) // max(rows, cols))
    gap = 1 if cell >= 5 else 0
    img = Canvas(size, size, (250, 247, 240))
    ox = (size - cell * cols) // 2
    oy = (size - cell * rows) // 2
    water = ((74, 170, 235), (52, 120, 170), (170, 220, 250))
    for r in range(rows):
        for c in range(cols):
            key = grid[r][c]
            if not key:
                continue
            if key == "WATER":
                fill, dark, light = water
            else:
                fill, dark, light = (parse_hex(h) for h in palette[key])
            x, y, w = ox + c * cell, oy + r * cell, cell - gap
            img.rect(x, y, w, w, dark)
            if w >= 4:
                img.rect(x, y, w - 1, w - 1, fill)
                img.rect(x, y, w - 1, 1, light)
            else:
                img.rect(x, y, w, w, fill)
    return img


def contact_sheet(tiles, labels, path, per_row=6):
    tw = tiles[0].w
    th = tiles[0].h
    label_h = 16
    pad = 6
    rows = (len(tiles) + per_row - 1) // per_row
    sheet = Canvas(pad + per_row * (tw + pad), pad + rows * (th + label_h + pad), (228, 224, 236))
    for i, (tile, label) in enumerate(zip(tiles, labels)):
        x = pad + (i % per_row) * (tw + pad)
        y = pad + (i // per_row) * (th + label_h + pad)
        sheet.blit(tile, x, y)
        sheet.rect(x, y + th, tw, label_h, (255, 255, 255))
        sheet.text(x + 3, y + th + 3, label[: (tw - 6) // 8], (60, 60, 80))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    sheet.save(path)


# ------------------------------------------------------------------- main

def load_sources(require_all=True):
    by_id = {}
    for name in sorted(os.listdir(ART_DIR)):
        if name.endswith(".txt") and name != "README.txt":
            src = parse_art(os.path.join(ART_DIR, name))
            lid = src.settings["id"]
            if lid in by_id:
                raise SystemExit("%s: id %r already used by %s" % (name, lid, by_id[lid].path))
            by_id[lid] = src
    missing = [i for i in SEQUENCE if i not in by_id]
    if missing and require_all:
        raise SystemExit("no art for: " + ", ".join(missing))
    return by_id


def build_one(src, seed=None):
    grid = grid_of(src)
    width = len(grid[0])
    if any(len(r) != width for r in grid):
        raise SystemExit("%s: rows differ in length" % src.path)
    used = []
    for row in grid:
        for key in row:
            if key and key != "WATER" and key not in used:
                used.append(key)
    if src.explicit:
        stacks = explicit_stacks(src)
    else:
        stacks = arrange(src, grid, int(src.settings.get("seed", "1")) if seed is None else seed)
    order = [k for k in src.palette if k in used or any(b["color"] == k for st in stacks for b in st)]
    return grid, order, stacks


def check(grid, stacks, rate=False, tries=60):
    lv = dev_level(grid, stacks)
    ok, info, path, explored, total = devtester.test(lv)
    near = None
    if ok:
        slot_xy, cube_xy = nearest_geometry(grid)
        near = devtester.replay_nearest(lv, path, slot_xy, cube_xy)
    win = devtester.random_player(lv, tries) if (rate and ok) else None
    return ok, info, path, explored, total, near, win


# ------------------------------------------------------------ level files

def text_hash(text):
    return hashlib.sha256(text.encode("utf-8")).hexdigest()


def read_manifest():
    try:
        with open(MANIFEST, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


_temporary_serial = 0


def write_durably(target, text):
    """Writes text to target as the game's writers do: a temporary file beside
    it named <name>.tmp-<pid>-<serial> (the name the game's start-up clean-up
    knows), synced, renamed over the target, then the folder synced, so a
    crash leaves the old file or the new one, never half of one."""
    global _temporary_serial
    _temporary_serial += 1
    folder = os.path.dirname(target) or "."
    tmp = "%s.tmp-%d-%d" % (target, os.getpid(), _temporary_serial)
    try:
        with open(tmp, "x", encoding="utf-8") as f:
            f.write(text)
            f.flush()
            os.fsync(f.fileno())
        os.replace(tmp, target)
    except BaseException:
        if os.path.lexists(tmp):
            os.unlink(tmp)
        raise
    fd = os.open(folder, os.O_RDONLY)
    try:
        os.fsync(fd)
    finally:
        os.close(fd)


def write_manifest(manifest):
    write_durably(MANIFEST, json.dumps(manifest, indent=1, sort_keys=True) + "\n")


def write_level(lid, text, manifest, force):
    """Writes the level file unless it changed since this script wrote it
    (an edit in the composer, say): the level files are the source of truth,
    so such a file is kept unless force. Returns None or the refusal."""
    path = os.path.join(OUT_DIR, lid + ".json")
    if os.path.lexists(path):
        if not os.path.isfile(path):
            return "%s is not a regular file; nothing written" % os.path.relpath(path, ROOT)
        with open(path, encoding="utf-8") as f:
            current = f.read()
        if current == text:
            manifest[lid] = text_hash(text)
            return None
        if not force and manifest.get(lid) != text_hash(current):
            return ("%s changed since build_levels.py last wrote it; kept (pass --force to replace it with "
                    "the build from the art)" % os.path.relpath(path, ROOT))
    # A link is written through to its file and stays a link.
    write_durably(os.path.realpath(path), text)
    manifest[lid] = text_hash(text)
    return None


# ----------------------------------------------------------------- tuning

def sim_shares(texts, plays, policies="colour-matcher", tool=LEVEL_TOOL):
    """Each simulated player's win share on each level text, from the game's
    own players (cakeants-levels difficulty): a list of {policy: share}."""
    tmp = tempfile.mkdtemp(prefix="leveltune")
    try:
        paths = []
        for i, text in enumerate(texts):
            path = os.path.join(tmp, "c%d.json" % i)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            paths.append(path)
        out = subprocess.run([tool, "difficulty", "--json", "--plays", str(plays), "--policies", policies] + paths,
                             capture_output=True, text=True, check=True).stdout
        return [{p["policy"]: p["share"] for p in json.loads(line)["difficulty"]["policies"]}
                for line in out.splitlines()]
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def tester_passes(text, tool=LEVEL_TOOL):
    """Whether the game's auto-tester completes the level within its cap and
    the game's auto-play wins it."""
    tmp = tempfile.mkdtemp(prefix="leveltest")
    try:
        path = os.path.join(tmp, "level.json")
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        run = subprocess.run([tool, "test", "--json", path], capture_output=True, text=True)
        line = json.loads(run.stdout.splitlines()[0])
        if not line["solvable"] or line["explored"] > 50000:
            return False
        # The tester's way through must also win when the game plays it.
        game = os.path.join(os.path.dirname(tool), "cakeants")
        run = subprocess.run([game, "--headless", "--no-render", "--level-file", path, "--autoplay", "--seed", "1",
                              "--max-seconds", "3600", "--persistent-dir", os.path.join(tmp, "persistent")],
                             capture_output=True, text=True)
        return run.returncode == 0
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def without(grid, stacks, mechanic):
    """The level with one mechanic taken out: water cells emptied, groups
    split up, secret boxes shown."""
    if mechanic == "water":
        grid = [["" if k == "WATER" else k for k in row] for row in grid]
    elif mechanic == "groups":
        stacks = [[dict(b, group=0) for b in st] for st in stacks]
    elif mechanic == "secret":
        stacks = [[dict(b, secret=False) for b in st] for st in stacks]
    return grid, stacks


def allowed_mechanics(number):
    """Mechanics a level may use: none before its first level, only the new
    one in a level that introduces one, all of them later."""
    for mechanic, at in INTRODUCED.items():
        if number == at:
            return {mechanic}
    return {m for m, at in INTRODUCED.items() if number > at}


def mechanics_of(grid, stacks):
    found = set()
    if any(k == "WATER" for row in grid for k in row):
        found.add("water")
    if any(b["group"] >= 1 for st in stacks for b in st):
        found.add("groups")
    if any(b["secret"] for st in stacks for b in st):
        found.add("secret")
    return found


TUNED_KEYS = ("seed", "trap", "trapcols", "traprow", "box", "columns", "secret", "groups")


def tune_level(path, number, plays):
    """Tries dealings (traps, box sizes, columns, secret boxes, groups) and
    keeps the one whose colour-matcher share is nearest the level's target;
    a level that introduces a mechanic must also lose or gain 10 points or
    more without it. Returns (settings, share, share without the new
    mechanic or None, line for the table)."""
    src = parse_art(path)
    lid = src.settings["id"]
    target = TARGETS[number - 1]
    allowed = allowed_mechanics(number)
    new = next((m for m, at in INTRODUCED.items() if at == number), None)
    if target >= 1.0:
        src.settings.update(trap="0", secret="0", groups="0")
        options = [dict((k, src.settings.get(k, "")) for k in TUNED_KEYS)]
    else:
        options = []
        secrets = ["0"] if "secret" not in allowed else (["6", "10", "14"] if new == "secret" else ["2", "4", "6"])
        groups = ["0"] if "groups" not in allowed else (["2", "3", "4"] if new == "groups" else ["1", "2", "3"])
        small = len(grid_of(src)) * len(grid_of(src)[0]) < 400
        # Secret boxes first arrive hiding traps: traps under the top boxes.
        trap_row = "1" if new == "secret" else "0"
        for trap in ("0", "2", "4", "6", "8") + (("10", "12") if small or new == "secret" else ()):
            for trapcols in ("2", "3"):
                for box in ("10", "15", "20") if not small else ("5", "6", "8", "10"):
                    for columns in ("4", "5") if not small else ("3", "4"):
                        for sec in secrets:
                            for grp in groups:
                                options.append({"seed": "1", "trap": trap, "trapcols": trapcols,
                                                "traprow": trap_row, "box": box, "columns": columns,
                                                "secret": sec, "groups": grp})
    built = []
    for o in options:
        src.settings.update({k: v for k, v in o.items() if v != ""})
        grid, order, stacks = build_one(src)
        if "water" in mechanics_of(grid, stacks) and "water" not in allowed:
            return None, None, None, "%-22s has water before water is introduced" % lid
        built.append((o, grid, order, stacks))
    texts = [level_json(lid, g, od, src.palette, st) for _, g, od, st in built]
    shares = [r["colour-matcher"] for r in sim_shares(texts, plays // 4)]
    alones = [None] * len(built)
    plain = [None] * len(built)
    if new is not None:
        # Without the new mechanic, for every dealing: it must make a difference.
        for i, (_, g, od, st) in enumerate(built):
            g2, st2 = without(g, st, new)
            plain[i] = level_json(lid, g2, od, src.palette, st2)
        alones = [r["colour-matcher"] for r in sim_shares(plain, plays // 4)]
    # A new mechanic should make the level harder, and by a clear margin.
    ranked = sorted(range(len(built)), key=lambda i: (new is not None and alones[i] - shares[i] < 0.15,
                                                      new is not None and abs(alones[i] - shares[i]) < 0.15,
                                                      abs(shares[i] - target)))
    best = None
    for i in ranked[:40]:
        o = built[i][0]
        text = texts[i]
        if not tester_passes(text):
            continue
        share = sim_shares([text], plays)[0]["colour-matcher"]
        alone = None
        if new is not None:
            alone = sim_shares([plain[i]], plays)[0]["colour-matcher"]
            if abs(alone - share) < 0.10:
                continue
        score = abs(share - target)
        if best is None or score < best[0]:
            best = (score, o, share, alone)
        if score < 0.04:
            break
    if best is None:
        return None, None, None, "%-22s no dealing passed" % lid
    _, o, share, alone = best
    line = "%2d %-22s target %.2f  colour-matcher %.2f%s  %s" % (
        number, lid, target, share, "" if alone is None else " (without %s %.2f)" % (new, alone),
        " ".join("%s=%s" % kv for kv in sorted(o.items()) if kv[1] != ""))
    return o, share, alone, line


def store_settings(path, settings):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    keys = [k for k, v in settings.items() if v != ""]
    lines = [l for l in lines if not any(l.startswith(k + ":") for k in keys)]
    at = next(i for i, l in enumerate(lines) if l.startswith("id:")) + 1
    lines[at:at] = ["%s: %s" % (k, settings[k]) for k in TUNED_KEYS if k in keys]
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def tune_job(job):
    path, number, plays, write = job
    settings, _, _, line = tune_level(path, number, plays)
    if write and settings is not None:
        store_settings(path, settings)
    return line


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--rate", action="store_true", help="estimate random-play win share")
    ap.add_argument("--sheet", action="store_true", help="draw docs/levels.png from own previews")
    ap.add_argument("--previews", help="folder of PNG previews (id.png) to tile instead")
    ap.add_argument("--preview-tool", metavar="BIN",
                    help="draw the sheet from 'BIN preview FILE --out X.png' (e.g. build/bin/cakeants-levels)")
    ap.add_argument("--tune", help="deal these ids (comma list, or all) to the colour-matcher's target share, "
                                   "measured with the game's simulated players (needs a build)")
    ap.add_argument("--plays", type=int, default=200, help="with --tune: simulated plays per measurement")
    ap.add_argument("--write", action="store_true", help="with --tune: store the chosen dealing in the art")
    ap.add_argument("--force", action="store_true",
                    help="replace level files that changed since this script wrote them")
    ap.add_argument("--only", help="build only this id")
    ap.add_argument("--no-check", action="store_true", help="skip the development check")
    ap.add_argument("--partial", action="store_true", help="build the levels whose art exists")
    args = ap.parse_args()
    sources = load_sources(not (args.partial or args.only or args.tune))

    if args.tune:
        ids = SEQUENCE if args.tune == "all" else args.tune.split(",")
        if not os.path.isfile(LEVEL_TOOL):
            raise SystemExit("--tune plays the levels with %s: build it first (make build)" % LEVEL_TOOL)
        jobs = [(sources[i].path, SEQUENCE.index(i) + 1, args.plays, args.write) for i in ids]
        # The level tool spreads each level's plays over the cores itself.
        with multiprocessing.Pool(2) as pool:
            for line in pool.imap(tune_job, jobs):
                print(line, flush=True)
        return

    os.makedirs(OUT_DIR, exist_ok=True)
    tmp_dir = tempfile.mkdtemp(prefix="levelpreviews") if args.preview_tool else None
    header = "%-3s %-22s %7s %4s %5s %4s %4s %3s %3s %3s %-8s %8s %5s %5s" % (
        "#", "id", "size", "col", "cubes", "wat", "box", "stk", "sec", "grp", "tester", "explored", "near", "rand")
    print(header)
    print("-" * len(header))
    failures = 0
    refused = 0
    manifest = read_manifest()
    tiles, labels = [], []
    for num, lid in enumerate(SEQUENCE, 1):
        if (args.only and lid != args.only) or lid not in sources:
            continue
        src = sources[lid]
        grid, order, stacks = build_one(src)
        text = level_json(lid, grid, order, src.palette, stacks)
        refusal = write_level(lid, text, manifest, args.force)
        if refusal:
            print("not written: " + refusal, file=sys.stderr)
            refused += 1
        cubes = sum(1 for row in grid for k in row if k and k != "WATER")
        water = sum(1 for row in grid for k in row if k == "WATER")
        nbox = sum(len(st) for st in stacks)
        nsec = sum(1 for st in stacks for b in st if b["secret"])
        ngrp = len({b["group"] for st in stacks for b in st if b["group"] >= 1})
        if args.no_check:
            res = ("-", 0, "-", "-")
        else:
            ok, info, path, explored, total, near, win = check(grid, stacks, args.rate)
            if not ok or near:
                failures += 1
            res = ("OK" if ok else info, explored, "ok" if near == 0 else ("%s" % near),
                   "%.2f" % win if win is not None else "-")
        print("%-3d %-22s %7s %4d %5d %4d %4d %3d %3d %3d %-8s %8s %5s %5s" % (
            num, lid, "%dx%d" % (len(grid[0]), len(grid)), len(order), cubes, water, nbox,
            len(stacks), nsec, ngrp, res[0], res[1], res[2], res[3]))
        if args.sheet or args.previews or args.preview_tool:
            if args.preview_tool:
                out_png = os.path.join(tmp_dir, lid + ".png")
                subprocess.run([args.preview_tool, "preview", os.path.join(OUT_DIR, lid + ".json"),
                                "--out", out_png, "--max", str(TILE), str(TILE)],
                               check=True, stdout=subprocess.DEVNULL)
                tiles.append(read_png(out_png))
            elif args.previews:
                tiles.append(read_png(os.path.join(args.previews, lid + ".png")))
            else:
                tiles.append(render_preview(grid, src.palette, TILE))
            labels.append("%d %s" % (num, lid))
    if tiles:
        size = max(TILE, max(max(t.w, t.h) for t in tiles))
        fitted = []
        for t in tiles:
            if t.w != size or t.h != size:
                box = Canvas(size, size, (250, 247, 240))
                box.blit(t, (size - t.w) // 2, (size - t.h) // 2)
                t = box
            fitted.append(t)
        contact_sheet(fitted, labels, SHEET)
        print("contact sheet: %s (%s)" % (os.path.relpath(SHEET, ROOT),
                                          "previews by " + args.preview_tool if args.preview_tool else "own previews"))
    if tmp_dir:
        shutil.rmtree(tmp_dir, ignore_errors=True)
    write_manifest(manifest)
    if refused:
        print("%d level file(s) kept because they changed since the last build; --force replaces them" % refused)
        sys.exit(1)
    if failures:
        print("%d level(s) failed the development check" % failures)
        sys.exit(1)


if __name__ == "__main__":
    main()
