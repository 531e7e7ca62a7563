#!/usr/bin/env python3
"""Draws the game's textures into assets/Textures/<Name>.png.

Standard library only: every image is painted from signed-distance shapes
with one pixel of anti-aliasing, composited with straight alpha, and written
as an RGBA PNG with zlib + struct. Run from anywhere:

    python3 tools/make_textures.py [--out DIR] [--only Name,Name]
"""

import argparse
import math
import os
import struct
import sys
import zlib

# ---------------------------------------------------------------------------
# PNG output


def write_png(path, width, height, rgba_rows):
    """rgba_rows: list of bytes objects, 4 * width bytes each."""
    raw = b"".join(b"\x00" + row for row in rgba_rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


# ---------------------------------------------------------------------------
# Small maths


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return a + (b - a) * t


def mix_color(c0, c1, t):
    return tuple(mix(c0[i], c1[i], t) for i in range(4))


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def hex_color(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, a)


def shade(c, k, a=None):
    """Scales a colour's rgb by k (k < 1 darker, k > 1 lighter towards white)."""
    if k <= 1.0:
        rgb = tuple(x * k for x in c[:3])
    else:
        t = k - 1.0
        rgb = tuple(mix(x, 1.0, t) for x in c[:3])
    return rgb + ((c[3] if a is None else a),)


# ---------------------------------------------------------------------------
# Signed distances (negative inside), in pixels


def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_ellipse(cx, cy, rx, ry):
    def f(x, y):
        px, py = x - cx, y - cy
        k0 = math.hypot(px / rx, py / ry)
        k1 = math.hypot(px / (rx * rx), py / (ry * ry))
        if k1 < 1e-9:
            return -min(rx, ry)
        return k0 * (k0 - 1.0) / k1

    return f


def sd_round_box(cx, cy, hw, hh, r):
    r = min(r, hw, hh)

    def f(x, y):
        qx = abs(x - cx) - hw + r
        qy = abs(y - cy) - hh + r
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - r

    return f


def sd_segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def f(x, y):
        px, py = x - ax, y - ay
        t = clamp((px * dx + py * dy) / ll) if ll > 0 else 0.0
        return math.hypot(px - dx * t, py - dy * t) - r

    return f


def sd_tapered(ax, ay, ra, bx, by, rb):
    """A segment whose radius runs from ra at a to rb at b."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy

    def f(x, y):
        px, py = x - ax, y - ay
        t = clamp((px * dx + py * dy) / ll) if ll > 0 else 0.0
        return math.hypot(px - dx * t, py - dy * t) - mix(ra, rb, t)

    return f


def sd_polygon(points):
    n = len(points)

    def f(x, y):
        d = (x - points[0][0]) ** 2 + (y - points[0][1]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            vi, vj = points[i], points[j]
            ex, ey = vj[0] - vi[0], vj[1] - vi[1]
            wx, wy = x - vi[0], y - vi[1]
            t = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
            bx, by = wx - ex * t, wy - ey * t
            d = min(d, bx * bx + by * by)
            c1 = y >= vi[1]
            c2 = y < vj[1]
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)

    return f


def sd_bezier(p0, p1, p2, r0, r1=None, steps=16):
    """A stroked quadratic curve as a chain of tapered segments."""
    r1 = r0 if r1 is None else r1
    pts = []
    for i in range(steps + 1):
        u = i / steps
        v = 1 - u
        pts.append((v * v * p0[0] + 2 * u * v * p1[0] + u * u * p2[0], v * v * p0[1] + 2 * u * v * p1[1] + u * u * p2[1]))
    parts = [sd_tapered(pts[i][0], pts[i][1], mix(r0, r1, i / steps), pts[i + 1][0], pts[i + 1][1],
                        mix(r0, r1, (i + 1) / steps)) for i in range(steps)]
    return union(*parts)


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def intersect(*fs):
    return lambda x, y: max(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def offset(f, k):
    """Grows (k > 0) or shrinks a shape."""
    return lambda x, y: f(x, y) - k


def translate(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def rotate(f, cx, cy, angle):
    c, s = math.cos(-angle), math.sin(-angle)
    return lambda x, y: f(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c)


# ---------------------------------------------------------------------------
# Paints


def vgrad(y0, c0, y1, c1):
    def p(x, y):
        return mix_color(c0, c1, smoothstep(y0, y1, y))

    return p


def radial(cx, cy, r, c0, c1):
    def p(x, y):
        return mix_color(c0, c1, clamp(math.hypot(x - cx, y - cy) / r))

    return p


# ---------------------------------------------------------------------------
# Canvas


class Canvas:
    def __init__(self, width, height):
        self.w = width
        self.h = height
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(width * height)]

    def draw(self, sdf, paint, bbox=None, soft=1.0, opacity=1.0, clip=None):
        """Composites `paint` over the canvas where `sdf` < 0.

        soft: width in pixels of the edge ramp (1 = crisp anti-aliasing,
        larger for shadows and glows). clip: a second sdf limiting the paint.
        """
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        const = paint if isinstance(paint, tuple) else None
        for y in range(y0, y1):
            fy = y + 0.5
            row = y * self.w
            for x in range(x0, x1):
                fx = x + 0.5
                d = sdf(fx, fy)
                if d >= soft * 0.5:
                    continue
                cov = clamp(0.5 - d / soft)
                if clip is not None:
                    cd = clip(fx, fy)
                    if cd >= 0.5:
                        continue
                    cov *= clamp(0.5 - cd)
                col = const if const else paint(fx, fy)
                a = col[3] * cov * opacity
                if a <= 0.0:
                    continue
                dst = self.px[row + x]
                da = dst[3]
                oa = a + da * (1.0 - a)
                if oa <= 0.0:
                    continue
                k = da * (1.0 - a)
                dst[0] = (col[0] * a + dst[0] * k) / oa
                dst[1] = (col[1] * a + dst[1] * k) / oa
                dst[2] = (col[2] * a + dst[2] * k) / oa
                dst[3] = oa

    def save(self, path):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                row += bytes((int(round(clamp(r) * 255)), int(round(clamp(g) * 255)), int(round(clamp(b) * 255)),
                              int(round(clamp(a) * 255))))
            rows.append(bytes(row))
        write_png(path, self.w, self.h, rows)


# ---------------------------------------------------------------------------
# Shared pieces


def glossy_pill(cv, x, y, w, h, r, base, lip_depth=None, outline=None):
    """A raised casual-game button: dark lip below, gradient body, top gloss."""
    lip = lip_depth if lip_depth is not None else h * 0.09
    cx = x + w / 2
    body_h = h - lip
    dark = shade(base, 0.62)
    edge = outline if outline else shade(base, 0.45)
    # Soft drop shadow.
    cv.draw(sd_round_box(cx, y + body_h / 2 + lip * 1.2, w / 2 - 1, body_h / 2, r), (0, 0, 0, 0.22), soft=4.0)
    # Outline ring and lip.
    cv.draw(sd_round_box(cx, y + body_h / 2 + lip, w / 2 - 1, body_h / 2 - 1, r), edge)
    cv.draw(sd_round_box(cx, y + body_h / 2 + lip - 1, w / 2 - 3, body_h / 2 - 2.5, r - 2), dark)
    # Body.
    body = sd_round_box(cx, y + body_h / 2, w / 2 - 3, body_h / 2 - 2.5, r - 2)
    cv.draw(body, vgrad(y, shade(base, 1.28), y + body_h, shade(base, 0.92)))
    # Inner bottom shade and top gloss.
    cv.draw(body, vgrad(y + body_h * 0.55, (0, 0, 0, 0.0), y + body_h, (0, 0, 0, 0.14)))
    gloss = sd_round_box(cx, y + body_h * 0.3, w / 2 - 3 - r * 0.35, body_h * 0.2, (r - 2) * 0.7)
    cv.draw(gloss, vgrad(y, (1, 1, 1, 0.55), y + body_h * 0.5, (1, 1, 1, 0.08)))
    # Tiny glint dots at the top-left.
    cv.draw(sd_circle(x + r * 0.75, y + body_h * 0.28, max(1.5, h * 0.045)), (1, 1, 1, 0.85))
    cv.draw(sd_circle(x + r * 0.75 + h * 0.1, y + body_h * 0.24, max(1.0, h * 0.025)), (1, 1, 1, 0.7))


def lightning(cx, cy, s):
    pts = [(0.10, -0.50), (-0.28, 0.06), (-0.02, 0.06), (-0.12, 0.50), (0.28, -0.08), (0.02, -0.08), (0.14, -0.50)]
    return sd_polygon([(cx + px * s, cy + py * s) for px, py in pts])


def star(cx, cy, r_out, r_in, points=5, rot=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rot + math.pi * i / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return sd_polygon(pts)


def gear(cx, cy, r_body, r_teeth, teeth, hole):
    parts = [sd_circle(cx, cy, r_body)]
    tooth_w = r_body * math.sin(math.pi / teeth) * 0.95
    for i in range(teeth):
        a = 2 * math.pi * i / teeth
        t = sd_round_box(cx, cy - (r_body + r_teeth) / 2, tooth_w, (r_teeth - r_body) / 2 + r_body * 0.25,
                         tooth_w * 0.35)
        parts.append(rotate(t, cx, cy, a))
    return subtract(union(*parts), sd_circle(cx, cy, hole))


def heart(cx, top, s):
    """A heart s wide-ish (about 1.2 s across, 1.1 s tall) whose lobes start
    at y = top; the two lobes are circles meeting a pointed bottom."""
    r = math.sqrt(2.0) / 4.0
    tip = top + (0.75 + r) * s

    def f(x, y):
        px = abs(x - cx) / s
        py = (tip - y) / s
        if px + py > 1.0:
            return (math.hypot(px - 0.25, py - 0.75) - r) * s
        k = 0.5 * max(px + py, 0.0)
        d = math.sqrt(min(px * px + (py - 1.0) ** 2, (px - k) ** 2 + (py - k) ** 2))
        return d * (1.0 if px > py else -1.0) * s

    return f


# ---------------------------------------------------------------------------
# The textures


def tex_button(base):
    def make():
        cv = Canvas(300, 96)
        glossy_pill(cv, 2, 2, 296, 90, 30, base)
        return cv

    return make


def tex_box_white():
    # Tinted by the box colour: white stays the fill, greys become darker shades.
    cv = Canvas(128, 104)
    r = 18
    cv.draw(sd_round_box(64, 52, 63, 51, r), (0.55, 0.55, 0.55, 1))  # rim
    cv.draw(sd_round_box(64, 50, 60, 47, r - 3), (0.72, 0.72, 0.72, 1))  # lower lip
    face = sd_round_box(64, 47, 58, 42, r - 4)
    cv.draw(face, vgrad(6, (1, 1, 1, 1), 90, (0.9, 0.9, 0.9, 1)))
    # Soft inner shade along the face's edges.
    ring = subtract(face, offset(face, -7))
    cv.draw(ring, (0.78, 0.78, 0.78, 0.35), soft=6.0, clip=face)
    return cv


def tex_box_highlight():
    cv = Canvas(128, 104)
    face = sd_round_box(64, 47, 58, 42, 14)
    top = sd_round_box(64, 22, 50, 13, 12)
    cv.draw(top, vgrad(8, (1, 1, 1, 0.42), 36, (1, 1, 1, 0.02)), clip=face)
    cv.draw(sd_round_box(24, 14, 9, 3.5, 3.5), (1, 1, 1, 0.75))
    cv.draw(sd_circle(39, 14, 3.2), (1, 1, 1, 0.7))
    # A faint shade on the bottom edge for depth.
    cv.draw(subtract(sd_round_box(64, 52, 63, 51, 18), sd_round_box(64, 48, 62, 49, 18)), (0, 0, 0, 0.12))
    return cv


def tex_slot_bg():
    cv = Canvas(136, 112)
    box = sd_round_box(68, 56, 66, 54, 16)
    cv.draw(box, (1, 1, 1, 0.10))
    cv.draw(subtract(box, offset(box, -3)), (1, 1, 1, 0.35))
    return cv


def tex_settings_bg():
    cv = Canvas(128, 128)
    base = hex_color("8a5a3c")
    cv.draw(sd_circle(64, 68, 60), (0, 0, 0, 0.22), soft=5.0)
    cv.draw(sd_circle(64, 66, 60), shade(base, 0.5))
    cv.draw(sd_circle(64, 64, 57), shade(base, 0.72))
    body = sd_circle(64, 60, 55)
    cv.draw(body, vgrad(6, shade(base, 1.35), 115, shade(base, 0.95)))
    cv.draw(intersect(body, sd_ellipse(64, 36, 42, 26)), vgrad(10, (1, 1, 1, 0.45), 60, (1, 1, 1, 0.04)))
    return cv


def tex_settings_icon():
    cv = Canvas(128, 128)
    g = gear(64, 64, 38, 54, 8, 16)
    cv.draw(translate(g, 0, 4), (0.25, 0.13, 0.06, 0.45), soft=3.0)
    cv.draw(g, vgrad(10, (1, 1, 1, 1), 118, (0.88, 0.86, 0.84, 1)))
    cv.draw(subtract(sd_circle(64, 64, 24), sd_circle(64, 64, 16)), (0.80, 0.77, 0.74, 1))
    return cv


def tex_speed_bg():
    cv = Canvas(176, 80)
    glossy_pill(cv, 2, 2, 172, 74, 34, hex_color("f29a1f"))
    bolt = lightning(28, 36, 42)
    cv.draw(translate(bolt, 0, 2), (0.45, 0.2, 0.0, 0.35), soft=2.0)
    cv.draw(bolt, vgrad(14, (1, 0.98, 0.75, 1), 58, (1, 0.86, 0.35, 1)))
    return cv


def tex_speed_ad_icon():
    cv = Canvas(64, 64)
    base = hex_color("b44ad6")
    badge = sd_round_box(32, 32, 29, 29, 14)
    cv.draw(translate(badge, 0, 2), (0, 0, 0, 0.3), soft=3.0)
    cv.draw(badge, (1, 1, 1, 1))
    inner = sd_round_box(32, 32, 25, 25, 11)
    cv.draw(inner, vgrad(7, shade(base, 1.3), 57, shade(base, 0.8)))
    # Play triangle over the upper part, "AD" below it.
    tri = sd_polygon([(24, 10), (24, 29), (40.5, 19.5)])
    cv.draw(offset(tri, 1.5), (1, 1, 1, 1))
    letter_a = union(sd_segment(16, 51, 21, 38, 2.3), sd_segment(21, 38, 26, 51, 2.3), sd_segment(18, 47, 24, 47, 1.8))
    d_ring = subtract(sd_ellipse(32, 44.5, 10, 7.5), sd_ellipse(32, 44.5, 5.5, 3.2))
    letter_d = union(sd_segment(32, 38, 32, 51, 2.3), intersect(d_ring, lambda x, y: 32 - x))
    cv.draw(translate(union(letter_a, letter_d), 3, 1.5), (1, 1, 1, 1))
    return cv


def tex_coin():
    cv = Canvas(128, 128)
    gold = hex_color("f6c22b")
    cv.draw(sd_circle(64, 68, 60), (0, 0, 0, 0.25), soft=5.0)
    cv.draw(sd_circle(64, 66, 60), hex_color("a8680d"))
    cv.draw(sd_circle(64, 63, 58), vgrad(6, hex_color("ffe27a"), 120, hex_color("e39a17")))
    inner = sd_circle(64, 63, 44)
    cv.draw(offset(inner, 3), hex_color("c98312"))
    cv.draw(inner, vgrad(20, shade(gold, 0.92), 106, hex_color("ffd85a")))
    s = star(64, 64, 28, 12)
    cv.draw(translate(s, 0, 2.5), hex_color("b06f0c", 0.8), soft=1.5)
    cv.draw(s, vgrad(36, hex_color("fff4c0"), 90, hex_color("ffd24a")))
    cv.draw(intersect(sd_circle(64, 63, 58), sd_ellipse(50, 30, 34, 16)), (1, 1, 1, 0.35), soft=2.0)
    cv.draw(sd_circle(38, 32, 4), (1, 1, 1, 0.85))
    return cv


def tex_heart():
    cv = Canvas(64, 64)
    shape = heart(32, 7, 42)
    outer = offset(shape, 3.0)
    cv.draw(translate(outer, 0, 3), (0, 0, 0, 0.25), soft=4.0)
    # The rim is a little thicker below, like the coin's lip.
    cv.draw(union(outer, translate(outer, 0, 1.5)), hex_color("8a0e1f"))
    body = offset(shape, 0.6)
    cv.draw(body, vgrad(6, hex_color("ff5a6c"), 54, hex_color("d0162e")))
    # Shade pooling towards the tip and the right lobe.
    dark = hex_color("a00c22")
    cv.draw(body, radial(22, 18, 42, dark[:3] + (0.0,), dark[:3] + (0.55,)))
    cv.draw(intersect(body, sd_ellipse(24, 17, 15, 9)), (1, 1, 1, 0.28), soft=2.0)
    cv.draw(rotate(sd_ellipse(19, 19, 5.5, 3.2), 19, 19, -0.7), (1, 1, 1, 0.9))
    cv.draw(sd_circle(27.5, 14.5, 1.8), (1, 1, 1, 0.85))
    return cv


def tex_gem():
    cv = Canvas(64, 64)
    # Girdle corners L, M1, M2, R; table corners A, B; the tip T.
    lx, rx, gy = 6.0, 58.0, 23.0
    ax, bx, ty = 19.0, 45.0, 9.0
    m1, m2 = 23.0, 41.0
    tip = (32.0, 57.0)
    outline = [(lx, gy), (ax, ty), (bx, ty), (rx, gy), tip]
    shape = sd_polygon(outline)
    rim = offset(shape, 2.5)
    cv.draw(translate(rim, 0, 3), (0, 0, 0, 0.25), soft=4.0)
    cv.draw(union(rim, translate(rim, 0, 1.5)), hex_color("431268"))
    facets = [
        ([(lx, gy), (ax, ty), (m1, gy)], "d9a6ff", "c084f5"),
        ([(ax, ty), (bx, ty), (m2, gy), (m1, gy)], "f1dcff", "cf9bff"),
        ([(bx, ty), (rx, gy), (m2, gy)], "b77ff0", "9a5ee0"),
        ([(lx, gy), (m1, gy), tip], "9553d8", "6a2cb0"),
        ([(m1, gy), (m2, gy), tip], "7e3fcc", "55209a"),
        ([(m2, gy), (rx, gy), tip], "5f26a8", "3f1478"),
    ]
    for pts, top_hex, bottom_hex in facets:
        y0 = min(p[1] for p in pts)
        y1 = max(p[1] for p in pts)
        cv.draw(offset(sd_polygon(pts), 0.5), vgrad(y0, hex_color(top_hex), y1, hex_color(bottom_hex)), clip=shape)
    # Thin light lines along the facet edges.
    edges = [((lx, gy), (rx, gy)), ((ax, ty), (m1, gy)), ((bx, ty), (m2, gy)), ((m1, gy), tip), ((m2, gy), tip)]
    cv.draw(union(*(sd_segment(a[0], a[1], b[0], b[1], 0.55) for a, b in edges)), (1, 1, 1, 0.35), clip=shape)
    # Gloss across the table, a glint on the left and a sparkle at the top right.
    cv.draw(rotate(sd_ellipse(27, 15, 7, 2.2), 27, 15, -0.25), (1, 1, 1, 0.7), soft=1.5, clip=shape)
    cv.draw(sd_segment(14, 29, 22, 41, 1.3), (1, 1, 1, 0.45), clip=shape)
    cv.draw(star(50, 12, 8.0, 1.6, 4), (1, 1, 1, 0.35), soft=3.0)
    cv.draw(star(50, 12, 7.0, 1.3, 4), (1, 1, 1, 1))
    return cv


def ant_silhouette(cx, cy, s):
    """A top-down ant facing up, in units of s (it spans about 36 s from the
    antenna tips to the abdomen). Returns the whole shape and its body parts."""
    parts = []
    legs = (((2.5, -3.0), (7.0, -6.0), (9.0, -11.0)),
            ((3.0, -1.0), (8.0, -0.5), (11.0, 2.5)),
            ((2.5, 1.0), (7.0, 5.0), (10.0, 11.0)))
    for side in (-1, 1):
        for (x0, y0), (x1, y1), (x2, y2) in legs:
            parts.append(sd_segment(cx + x0 * side * s, cy + y0 * s, cx + x1 * side * s, cy + y1 * s, 1.05 * s))
            parts.append(sd_tapered(cx + x1 * side * s, cy + y1 * s, 1.05 * s, cx + x2 * side * s, cy + y2 * s,
                                    0.75 * s))
        parts.append(sd_bezier((cx + 1.5 * side * s, cy - 12.5 * s), (cx + 3.5 * side * s, cy - 17.5 * s),
                               (cx + 8.0 * side * s, cy - 19.0 * s), 0.95 * s, 0.8 * s, 10))
        parts.append(sd_circle(cx + 8.0 * side * s, cy - 19.0 * s, 1.35 * s))
    body = [
        sd_ellipse(cx, cy + 9.5 * s, 5.8 * s, 7.2 * s),
        sd_circle(cx, cy + 3.2 * s, 1.9 * s),
        sd_ellipse(cx, cy - 1.5 * s, 3.2 * s, 4.2 * s),
        sd_circle(cx, cy - 9.0 * s, 4.6 * s),
    ]
    return union(*(parts + body)), body


def tex_ant_icon():
    # Tinted with the box colour's dark shade: white body, light grey shading.
    cv = Canvas(64, 64)
    shape, body = ant_silhouette(32, 34, 1.6)
    cv.draw(shape, (0.84, 0.84, 0.84, 1))
    for part in body:
        cv.draw(offset(part, -1.3), vgrad(4, (1, 1, 1, 1), 60, (0.92, 0.92, 0.92, 1)))
    cv.draw(sd_ellipse(29.5, 46, 1.8, 3.2), (1, 1, 1, 1))
    cv.draw(sd_circle(30.5, 18, 1.4), (1, 1, 1, 1))
    return cv


def tex_hole_icon():
    cv = Canvas(128, 64)
    cv.draw(sd_ellipse(64, 34, 62, 28), hex_color("6b4a33", 0.55), soft=3.0)
    cv.draw(sd_ellipse(64, 33, 58, 25), vgrad(8, hex_color("8a6547"), 58, hex_color("5a3d28")))
    cv.draw(sd_ellipse(64, 35, 50, 20), radial(64, 40, 52, hex_color("0a0503"), hex_color("2c1a10")))
    cv.draw(sd_ellipse(64, 38, 36, 12), (0, 0, 0, 0.8), soft=6.0)
    # Light catching the far rim.
    cv.draw(subtract(sd_ellipse(64, 33, 58, 25), sd_ellipse(64, 36, 56, 24)), (1, 0.9, 0.75, 0.35))
    return cv


def tex_sad_ant():
    cv = Canvas(256, 156)
    skin = hex_color("c0563a")
    dark = hex_color("6e2a1a")
    cx, cy = 128, 92
    # Drooping antennae.
    for side in (-1, 1):
        a = sd_bezier((cx + 22 * side, cy - 40), (cx + 40 * side, cy - 78), (cx + 78 * side, cy - 56), 5.5, 4.0, 24)
        tip = sd_circle(cx + 80 * side, cy - 53, 9)
        cv.draw(union(a, tip), dark)
        cv.draw(sd_circle(cx + 80 * side, cy - 53, 6.5), skin)
        cv.draw(sd_circle(cx + 78 * side, cy - 56, 2.5), (1, 1, 1, 0.6))
    head = sd_ellipse(cx, cy, 72, 56)
    cv.draw(translate(head, 0, 5), (0, 0, 0, 0.25), soft=6.0)
    cv.draw(offset(head, 4), dark)
    cv.draw(head, vgrad(cy - 56, shade(skin, 1.25), cy + 56, shade(skin, 0.85)))
    cv.draw(intersect(head, sd_ellipse(cx - 10, cy - 34, 44, 16)), (1, 1, 1, 0.25), soft=3.0)
    # Cheeks.
    for side in (-1, 1):
        cv.draw(sd_ellipse(cx + 46 * side, cy + 18, 12, 7), hex_color("ff8f8f", 0.45), soft=4.0)
    # Big eyes looking down, with worried brows.
    for side in (-1, 1):
        ex, ey = cx + 26 * side, cy - 6
        eye = sd_ellipse(ex, ey, 17, 20)
        cv.draw(offset(eye, 2.5), dark)
        cv.draw(eye, (1, 1, 1, 1))
        cv.draw(sd_ellipse(ex + 2 * side, ey + 6, 10, 12), hex_color("2a1410"), clip=eye)
        cv.draw(sd_circle(ex + 5 * side - 4, ey + 1, 4), (1, 1, 1, 1))
        cv.draw(sd_circle(ex - 1, ey + 11, 2), (1, 1, 1, 0.9))
        brow = sd_segment(ex - 10 * side, ey - 34, ex + 14 * side, ey - 26, 3.5)
        cv.draw(brow, dark)
    # Frown.
    mouth = sd_bezier((cx - 16, cy + 38), (cx, cy + 24), (cx + 16, cy + 38), 3.5, 3.5, 20)
    cv.draw(mouth, dark)
    # A tear under the left eye.
    tear = union(sd_circle(cx - 46, cy + 30, 7), sd_polygon([(cx - 52.5, cy + 28), (cx - 46, cy + 12), (cx - 39.5, cy + 28)]))
    cv.draw(offset(tear, 1.5), hex_color("2f7fc4", 0.9))
    cv.draw(tear, vgrad(cy + 12, hex_color("bfe8ff"), cy + 37, hex_color("5ab0ef")))
    cv.draw(sd_circle(cx - 48, cy + 29, 2), (1, 1, 1, 0.9))
    return cv


def tex_tutorial_finger():
    # A pointing hand; the fingertip sits 30 % in from the left at the top edge.
    w, h = 128, 176
    cv = Canvas(w, h)
    fx = 0.30 * w
    skin = hex_color("ffffff")
    line = hex_color("3a2a22")
    finger = sd_segment(fx, 16, fx, 86, 12.5)
    palm = sd_round_box(fx + 28, 114, 36, 32, 20)
    knuckles = union(sd_segment(fx + 24, 82, fx + 24, 96, 11), sd_segment(fx + 46, 86, fx + 46, 100, 11),
                     sd_segment(fx + 65, 92, fx + 65, 106, 10))
    thumb = sd_segment(fx - 15, 100, fx + 4, 122, 11)
    cuff = sd_round_box(fx + 30, 156, 33, 12, 6)
    hand = union(finger, palm, knuckles, thumb)
    cv.draw(translate(union(hand, cuff), 3, 4), (0, 0, 0, 0.25), soft=5.0)
    cv.draw(offset(cuff, 4), line)
    cv.draw(cuff, vgrad(148, hex_color("5fb6ff"), 172, hex_color("2f80d6")))
    cv.draw(offset(hand, 4), line)
    cv.draw(hand, vgrad(0, skin, h, hex_color("e9e2dc")))
    # Creases between the folded fingers, the nail and the thumb line.
    for x0, y0 in ((fx + 35, 86), (fx + 56, 92)):
        cv.draw(sd_segment(x0, y0, x0, y0 + 10, 1.6), line)
    cv.draw(sd_bezier((fx - 7, 110), (fx + 1, 116), (fx + 9, 114), 1.6), line)
    cv.draw(sd_segment(fx - 6, 30, fx - 6, 70, 2.5), (1, 1, 1, 0.9))
    cv.draw(sd_segment(fx - 14, 140, fx + 62, 140, 2.0), hex_color("d8cfc7", 0.7), clip=palm)
    return cv


def tex_loading_art():
    w, h = 256, 554
    cv = Canvas(w, h)
    cv.draw(lambda x, y: -1, vgrad(0, hex_color("e6dccf"), h, hex_color("cfc4b4")))
    # Soft sun glow behind the cake.
    cv.draw(sd_circle(128, 240, 120), hex_color("fff3dc", 0.55), soft=120.0)
    # Plate.
    cv.draw(sd_ellipse(128, 356, 104, 20), hex_color("9c8a74", 0.35), soft=8.0)
    cv.draw(sd_ellipse(128, 350, 98, 16), hex_color("f7f3ee"))
    cv.draw(sd_ellipse(128, 347, 86, 11), hex_color("e7e0d7"))
    # A cake of coloured cubes, three tiers.
    palette = [hex_color(c) for c in ("f06d7a", "ffd166", "7bd389", "5fa8ff", "c48cf0", "ff9f5a")]
    pattern = [
        "....0110....",
        "...022220...",
        "..00000000..",
        "..33344333..",
        ".1111111111.",
        ".5225225225.",
        "444444444444",
        "000000000000",
    ]
    cell = 17
    top = 196
    left = 128 - len(pattern[0]) * cell / 2
    for r, row in enumerate(pattern):
        for c, ch in enumerate(row):
            if ch == ".":
                continue
            base = palette[int(ch)]
            x = left + c * cell
            y = top + r * cell
            cv.draw(sd_round_box(x + cell / 2 + 2, y + cell / 2 + 2, cell / 2, cell / 2, 2), (0, 0, 0, 0.15))
            cv.draw(sd_round_box(x + cell / 2, y + cell / 2, cell / 2 - 0.5, cell / 2 - 0.5, 2.5), shade(base, 0.7))
            cv.draw(sd_round_box(x + cell / 2 - 1, y + cell / 2 - 1, cell / 2 - 2, cell / 2 - 2, 2), base)
            cv.draw(sd_round_box(x + 5, y + 4, 3, 1.3, 1.3), (1, 1, 1, 0.6))
    # A cherry on top.
    cv.draw(sd_bezier((128, 182), (132, 168), (142, 162), 1.6), hex_color("5b7a2a"))
    cv.draw(sd_circle(128, 186, 10), hex_color("d62839"))
    cv.draw(sd_circle(124, 182, 3), (1, 1, 1, 0.7))
    # Ants marching towards the cake, one carrying a cube.
    ant_colors = [hex_color("c0563a"), hex_color("4b8fd6"), hex_color("6cbf5a")]
    for i, (ax, ay, angle) in enumerate(((50, 420, -0.5), (98, 452, -0.2), (168, 446, 0.35), (212, 412, 0.6))):
        col = ant_colors[i % 3]
        shape, body = ant_silhouette(0, 0, 1.5)
        placed = rotate(translate(shape, ax, ay), ax, ay, angle)
        cv.draw(translate(placed, 2, 3), (0, 0, 0, 0.2), soft=3.0, bbox=(ax - 40, ay - 40, ax + 44, ay + 44))
        cv.draw(offset(placed, 1.8), shade(col, 0.45), bbox=(ax - 40, ay - 40, ax + 40, ay + 40))
        cv.draw(placed, col, bbox=(ax - 40, ay - 40, ax + 40, ay + 40))
        for part in body[1:]:
            p = rotate(translate(part, ax, ay), ax, ay, angle)
            cv.draw(offset(p, -1.5), shade(col, 1.25), bbox=(ax - 40, ay - 40, ax + 40, ay + 40))
        if i == 2:
            s, c = math.sin(angle), math.cos(angle)
            bx, by = ax + s * 34, ay - c * 34
            cube = rotate(sd_round_box(bx, by, 8, 8, 2), bx, by, angle)
            cv.draw(offset(cube, 1.5), shade(palette[1], 0.55), bbox=(bx - 14, by - 14, bx + 14, by + 14))
            cv.draw(cube, palette[1], bbox=(bx - 14, by - 14, bx + 14, by + 14))
    # Crumbs on the ground.
    for x, y, r, k in ((70, 380, 3, 0), (190, 384, 2.5, 3), (150, 480, 2, 1), (40, 470, 2.5, 4)):
        cv.draw(sd_round_box(x, y, r, r, 0.8), palette[k])
    return cv


TEXTURES = {
    "BtnGreen": tex_button(hex_color("4cc23a")),
    "BtnOrange": tex_button(hex_color("f58a1f")),
    "BtnYellow": tex_button(hex_color("f5c21b")),
    "BtnRed": tex_button(hex_color("e8453c")),
    "BoxWhite": tex_box_white,
    "BoxHighlight": tex_box_highlight,
    "SlotBg": tex_slot_bg,
    "SettingsBg": tex_settings_bg,
    "SettingsIcon": tex_settings_icon,
    "SpeedBg": tex_speed_bg,
    "SpeedAdIcon": tex_speed_ad_icon,
    "UICoin": tex_coin,
    "UIHeart": tex_heart,
    "UIGem": tex_gem,
    "AntIcon": tex_ant_icon,
    "HoleIcon": tex_hole_icon,
    "SadAnt": tex_sad_ant,
    "TutorialFinger": tex_tutorial_finger,
    "loading_art": tex_loading_art,
}


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Textures"))
    parser.add_argument("--only", default="", help="comma-separated texture names")
    args = parser.parse_args(argv)
    names = [n for n in args.only.split(",") if n] or list(TEXTURES)
    unknown = [n for n in names if n not in TEXTURES]
    if unknown:
        print("unknown texture(s): " + ", ".join(unknown), file=sys.stderr)
        return 2
    os.makedirs(args.out, exist_ok=True)
    for name in names:
        cv = TEXTURES[name]()
        path = os.path.join(args.out, name + ".png")
        cv.save(path)
        print("wrote %s (%dx%d)" % (os.path.normpath(path), cv.w, cv.h))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
