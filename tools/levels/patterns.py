"""Round, symmetric pictures made from a seed: mandalas, kaleidoscopes,
stars and snowflakes. Each generator returns rows of colour names ('' empty,
'WATER' water); the same seed always gives the same picture."""

import math
import random


def _blank(n):
    return [["" for _ in range(n)] for _ in range(n)]


def _polar(n, r, c):
    centre = (n - 1) / 2.0
    dx = c - centre
    dy = r - centre
    return math.hypot(dx, dy) / (n / 2.0), math.atan2(dy, dx)


def _fold(angle, folds):
    """Angle folded into one mirrored wedge, as 0..1 from the wedge's axis
    to its edge."""
    sector = 2 * math.pi / folds
    a = angle % sector
    if a > sector / 2:
        a = sector - a
    return a / (sector / 2)


def _paint_symmetric(n, folds, cell_fn):
    """Fills the grid from cell_fn(rad, t) where t is the folded angle; 4- and
    8-fold pictures are computed on one wedge and mirrored so they are exact."""
    grid = _blank(n)
    for r in range(n):
        for c in range(n):
            rr, cc = r, c
            if folds in (4, 8):
                # map into the quadrant r, c >= centre (and c >= r for 8)
                if rr < (n - 1) / 2.0:
                    rr = n - 1 - rr
                if cc < (n - 1) / 2.0:
                    cc = n - 1 - cc
                if folds == 8 and rr > cc:
                    rr, cc = cc, rr
            rad, ang = _polar(n, rr, cc)
            grid[r][c] = cell_fn(rad, _fold(ang, folds))
    return grid


def _bands(rng, count, inner=0.12):
    cuts = sorted(rng.uniform(inner, 0.97) for _ in range(count - 1))
    edges = [0.0] + cuts + [1.0]
    # keep every band at least a little wide
    for i in range(1, len(edges)):
        if edges[i] - edges[i - 1] < 0.09:
            edges[i] = min(1.0, edges[i - 1] + 0.09)
    return edges


def mandala(n, folds, seed, colors, bands=5, water=False):
    """Concentric bands, each solid, petalled, dotted or rayed."""
    rng = random.Random(seed)
    edges = _bands(rng, bands)
    styles = []
    for i in range(len(edges) - 1):
        base = colors[i % len(colors)]
        accent = colors[(i + 2 + rng.randrange(len(colors) - 2)) % len(colors)]
        style = rng.choice(["petal", "petal", "petal", "ray", "dot", "scallop"]) if i > 0 else "solid"
        mult = rng.choice([1, 2, 2, 3])
        styles.append((edges[i], edges[i + 1], base, accent, style, mult))
    water_band = rng.randrange(1, len(styles)) if water else -1

    def cell(rad, t):
        if rad > 1.0:
            return ""
        for bi, (lo, hi, base, accent, style, mult) in enumerate(styles):
            if rad <= hi or bi == len(styles) - 1:
                u = (rad - lo) / max(hi - lo, 1e-6)
                tt = (t * mult) % 1.0 if mult > 1 else t
                if style == "petal":
                    on = tt < 1.0 - u * 0.95
                elif style == "ray":
                    on = tt < 0.35
                elif style == "dot":
                    on = (tt - 0.0) ** 2 + ((u - 0.5) * 2.2) ** 2 < 0.45
                elif style == "scallop":
                    on = u > 0.55 + 0.4 * math.cos(tt * math.pi / 2)
                else:
                    on = False
                if bi == water_band and 0.3 < u < 0.7 and abs(tt - 0.5) < 0.18:
                    return "WATER"
                return accent if on else base
        return ""

    return _paint_symmetric(n, folds, cell)


def kaleidoscope(n, folds, seed, colors):
    """Smoothed random blobs in one wedge, mirrored all round, inside a disc."""
    rng = random.Random(seed)
    m = n // 4 + 2
    wedge = [[rng.randrange(len(colors)) for _ in range(m)] for _ in range(m)]
    for _ in range(3):  # majority smoothing turns noise into blobs
        nxt = [row[:] for row in wedge]
        for r in range(m):
            for c in range(m):
                votes = {}
                for dr in (-1, 0, 1):
                    for dc in (-1, 0, 1):
                        rr, cc = r + dr, c + dc
                        if 0 <= rr < m and 0 <= cc < m:
                            v = wedge[rr][cc]
                            votes[v] = votes.get(v, 0) + 1
                nxt[r][c] = max(sorted(votes), key=lambda v: votes[v])
        wedge = nxt
    ring = colors[0]

    def cell(rad, t):
        if rad > 1.0:
            return ""
        if rad > 0.88:
            return ring
        # sample the wedge in polar terms so the mirror images line up
        rr = min(m - 1, int(rad * (m - 1)))
        cc = min(m - 1, int(t * (m - 1)))
        return colors[1 + wedge[rr][cc] % (len(colors) - 1)]

    return _paint_symmetric(n, folds, cell)


def star(n, points, seed, colors):
    """Nested star outlines on a round backing, with a round centre."""
    rng = random.Random(seed)
    depth = rng.uniform(0.42, 0.55)
    layers = [0.28, 0.5, 0.74, 1.0]

    def star_radius(t):
        # radius of a star's edge at folded angle t (0 at a point's tip)
        return 1.0 - depth * t

    def cell(rad, t):
        if rad > 1.0:
            return ""
        if rad < 0.16:
            return colors[0]
        level = rad / star_radius(t)
        if level > 1.0:
            return colors[-1]
        for i, lim in enumerate(layers):
            if level <= lim:
                return colors[1 + i % (len(colors) - 2)]
        return colors[-1]

    return _paint_symmetric(n, points, cell)


def snowflake(n, seed, colors):
    """Six-armed flake with side branches, on a round night-sky disc."""
    rng = random.Random(seed)
    branch_at = sorted(rng.uniform(0.3, 0.75) for _ in range(2))
    sky, deep, ice, white = colors

    def on_flake(rad, t):
        # t is 0 on an arm's axis; convert to a distance across the arm
        across = math.sin(t * math.pi / 6) * rad
        if rad < 0.2:
            return True
        if across < 0.05 and rad < 0.86:
            return True
        for b in branch_at:
            # side branches leave the arm at 60 degrees
            along = rad * math.cos(t * math.pi / 6) - b
            if 0 < along < 0.22 and abs(across - along * 0.9) < 0.05:
                return True
        return False

    def cell(rad, t):
        if rad > 1.0:
            return ""
        if on_flake(rad, t):
            return white if rad < 0.12 or rad > 0.5 else ice
        return deep if rad > 0.9 else sky

    return _paint_symmetric(n, 6, cell)
