#!/usr/bin/env python3
"""Draws docs/layers.svg from src/layers.txt: one box per source folder, in
rows by height (a folder sits above everything it may include), and one arrow
per direct "may include" (arrows implied by a longer path are left out, so the
picture shows the layers, not every permission). Folders that may not name
the process-wide objects are drawn with a dashed border.

usage: tools/make_layers_svg.py [src/layers.txt] [docs/layers.svg]
"""
import sys
from html import escape

rules_path = sys.argv[1] if len(sys.argv) > 1 else "src/layers.txt"
out_path = sys.argv[2] if len(sys.argv) > 2 else "docs/layers.svg"

allowed, groups, holder_free = {}, set(), set()
for raw in open(rules_path, encoding="utf-8"):
    line = raw.split("#", 1)[0].strip()
    if not line or ":" not in line:
        continue
    head, names = line.split(":", 1)
    head, names = head.split(), names.split()
    if len(head) == 2 and head[0] == "group":
        groups.add(head[1])
    elif head == ["holders"]:
        pass
    elif head == ["holder-free"]:
        holder_free.update(names)
    elif len(head) == 1:
        allowed[head[0]] = [n for n in names if n not in ("platform-libraries", "imgui")]
    # groups of outside headers are not drawn

folders = [f for f in allowed if f != "apps/cakeants-devserver"]
edges = {f: {t for t in allowed[f] if t in allowed and t != f} for f in folders}
# A module allowed to include the folder it belongs to ("services/config" ->
# "services") while that folder includes it is an arrow back up: left out of
# the layering and drawn red.
back = {(f, t) for f in folders for t in edges[f] if f.startswith(t + "/") and f in edges.get(t, ())}
for f, t in back:
    edges[f].discard(t)

height = {}
def h(f):
    if f not in height:
        height[f] = 0
        height[f] = 1 + max((h(t) for t in edges[f]), default=-1)
    return height[f]
for f in folders:
    h(f)

reach = {}
def reachable(f):
    if f not in reach:
        reach[f] = set()
        for t in edges[f]:
            reach[f] |= {t} | reachable(t)
    return reach[f]
direct = {f: {t for t in edges[f] if not any(t in reachable(o) for o in edges[f] if o != t)} for f in folders}

rows = {}
for f in folders:
    rows.setdefault(height[f], []).append(f)
top = max(rows)
BOX_W, BOX_H, GAP_X, GAP_Y, MARGIN = 150, 34, 16, 62, 24
width = max(900, max(len(r) for r in rows.values()) * (BOX_W + GAP_X) + 2 * MARGIN)
pos = {}
for level, names in rows.items():
    names.sort()
    row_w = len(names) * (BOX_W + GAP_X) - GAP_X
    x0 = (width - row_w) / 2
    y = MARGIN + 60 + (top - level) * (BOX_H + GAP_Y)
    for i, name in enumerate(names):
        pos[name] = (x0 + i * (BOX_W + GAP_X), y)
height_px = MARGIN + 60 + (top + 1) * (BOX_H + GAP_Y) + 40

out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width:.0f}" height="{height_px:.0f}" '
       f'font-family="Open Sans, sans-serif" font-size="12">',
       '<defs><marker id="a" viewBox="0 0 10 10" refX="10" refY="5" markerWidth="7" markerHeight="7" '
       'orient="auto"><path d="M0,0 L10,5 L0,10 z" fill="#667"/></marker></defs>',
       f'<rect width="100%" height="100%" fill="#fbfaf7"/>',
       f'<text x="{MARGIN}" y="{MARGIN + 8}" font-size="14" font-weight="bold">Layers and modules '
       f'(generated from {escape(rules_path)})</text>',
       f'<text x="{MARGIN}" y="{MARGIN + 26}" fill="#444">An arrow A &#8594; B: code in A may include '
       f'B (and what B may); never the other way. Red: an arrow back up, still to go.</text>',
       f'<text x="{MARGIN}" y="{MARGIN + 42}" fill="#444">Dashed border: may not name a process-wide '
       f'object (holders in the same file); play reaches them through its context.</text>']
for f, t in sorted(back):
    direct[f].add(t)
for f in folders:
    x1, y1 = pos[f]
    for t in sorted(direct[f]):
        x2, y2 = pos[t]
        up = y2 < y1  # an arrow back up (a rule still to go) is drawn red
        colour = "#c33" if up else "#667"
        out.append(f'<line x1="{x1 + BOX_W / 2:.0f}" y1="{y1 + (0 if up else BOX_H):.0f}" '
                   f'x2="{x2 + BOX_W / 2:.0f}" y2="{y2 + (BOX_H if up else 0):.0f}" stroke="{colour}" '
                   f'stroke-width="1" opacity="0.7" marker-end="url(#a)"/>')
for f in folders:
    x, y = pos[f]
    fill = "#e4eef9" if f.startswith("services") else "#eef5e6" if f.startswith("apps") else "#fff"
    dash = ' stroke-dasharray="4 3"' if any(f == d or f.startswith(d + "/") for d in holder_free) else ""
    out.append(f'<rect x="{x:.0f}" y="{y:.0f}" width="{BOX_W}" height="{BOX_H}" rx="6" fill="{fill}" '
               f'stroke="#334"{dash}/>')
    out.append(f'<text x="{x + BOX_W / 2:.0f}" y="{y + BOX_H / 2 + 4:.0f}" text-anchor="middle">{escape(f)}</text>')
out.append("</svg>")
open(out_path, "w", encoding="utf-8").write("\n".join(out) + "\n")
print(f"{out_path}: {len(folders)} folders, {sum(len(d) for d in direct.values())} arrows")
