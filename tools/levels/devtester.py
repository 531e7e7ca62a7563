"""Development aid for the level makers: a quick Python copy of the game's
level auto-tester rules, used by build_levels.py while designing the shipped
levels. The game's own tester (`cakeants-levels test`) is the authority; this
module only mirrors its model so that a level can be checked from a shell:

  - a move taps the top box of a stack (a grouped box only together with its
    whole group, when every member is on top), five slots, boxes leave their
    slot when all their ants have eaten;
  - after each move the slots eat in passes until nothing more goes; the reach
    set is computed once per pass; a box's ants take the lowest, then leftmost,
    accessible cubes of its colour;
  - depth-first over taps in ascending stack order, first completing sequence
    wins, at most 50000 nodes.

It also has two rougher models used only for design decisions:
  - replay_nearest: replays a tap sequence with ants going one at a time, slot
    by slot, to the nearest accessible cube of their colour (as in play);
  - random_player: the share of random tap orders that complete the level.
"""

import random

NODE_CAP = 50000
NUM_SLOTS = 5


class Level:
    """Grid as a flat list of keys ('' empty, 'WATER' water) and stacks as
    lists of (color, count, group) tuples, top box first."""

    def __init__(self, rows, cols, cells, stacks):
        self.rows = rows
        self.cols = cols
        self.cells = cells
        self.stacks = [[b for b in st if b[1] >= 1 and b[0]] for st in stacks]


def reachable(rows, cols, occ):
    seen = bytearray(rows * cols)
    queue = []
    for r in range(rows):
        for c in range(cols):
            if (r == 0 or r == rows - 1 or c == 0 or c == cols - 1):
                k = r * cols + c
                if not occ[k] and not seen[k]:
                    seen[k] = 1
                    queue.append(k)
    i = 0
    while i < len(queue):
        k = queue[i]
        i += 1
        r, c = divmod(k, cols)
        if c + 1 < cols and not occ[k + 1] and not seen[k + 1]:
            seen[k + 1] = 1
            queue.append(k + 1)
        if c > 0 and not occ[k - 1] and not seen[k - 1]:
            seen[k - 1] = 1
            queue.append(k - 1)
        if r + 1 < rows and not occ[k + cols] and not seen[k + cols]:
            seen[k + cols] = 1
            queue.append(k + cols)
        if r > 0 and not occ[k - cols] and not seen[k - cols]:
            seen[k - cols] = 1
            queue.append(k - cols)
    return seen


def accessible(rows, cols, k, reach):
    r, c = divmod(k, cols)
    if c == 0 or c == cols - 1 or r == 0 or r == rows - 1:
        return True
    return reach[k + 1] or reach[k - 1] or reach[k + cols] or reach[k - cols]


class Search:
    def __init__(self, level, cap=NODE_CAP):
        self.lv = level
        self.cap = cap
        n = level.rows * level.cols
        self.occ = bytearray(n)
        self.colors = [None] * n
        self.total = 0
        for k, key in enumerate(level.cells):
            if key:
                self.occ[k] = 1
                if key != "WATER":
                    self.colors[k] = key
                    self.total += 1
        self.groups = {}
        for si, st in enumerate(level.stacks):
            for bi, b in enumerate(st):
                if b[2] >= 1:
                    self.groups.setdefault(b[2], []).append((si, bi))
        self.explored = 0
        self.capped = False
        self.solution = None
        # Cells of each colour in scan order (bottom row first, left to right)
        # so a slot's scan skips the other colours.
        rows, cols = level.rows, level.cols
        self.scan = {}
        for r in range(rows - 1, -1, -1):
            for c in range(cols):
                key = self.colors[r * cols + c]
                if key:
                    self.scan.setdefault(key, []).append(r * cols + c)

    def eat_loop(self, slots):
        lv = self.lv
        eaten = []
        while True:
            reach = reachable(lv.rows, lv.cols, self.occ)
            progress = False
            for s in slots:
                n = s[1]
                if n <= 0:
                    continue
                taken = 0
                for k in self.scan.get(s[0], ()):
                    if taken >= n:
                        break
                    if self.occ[k] and self.colors[k] == s[0] and accessible(lv.rows, lv.cols, k, reach):
                        eaten.append((k, s[0]))
                        self.occ[k] = 0
                        self.colors[k] = None
                        taken += 1
                if taken:
                    s[1] = n - taken
                    progress = True
            if not progress:
                break
        slots[:] = [s for s in slots if s[1] > 0]
        return eaten

    def undo(self, eaten):
        for k, key in reversed(eaten):
            self.occ[k] = 1
            self.colors[k] = key

    def dfs(self, idx, slots, eaten_count, path):
        if self.capped or self.solution is not None:
            return
        self.explored += 1
        if self.explored > self.cap:
            self.capped = True
            return
        if eaten_count == self.total:
            self.solution = list(path)
            return
        tried = set()
        stacks = self.lv.stacks
        for i in range(len(stacks)):
            if self.capped or self.solution is not None:
                return
            if idx[i] >= len(stacks[i]):
                continue
            color, count, group = stacks[i][idx[i]]
            if group < 1:
                if len(slots) >= NUM_SLOTS:
                    continue
                saved = [list(s) for s in slots]
                idx[i] += 1
                slots.append([color, count])
                eaten = self.eat_loop(slots)
                path.append(i)
                self.dfs(idx, slots, eaten_count + len(eaten), path)
                path.pop()
                self.undo(eaten)
                slots[:] = saved
                idx[i] -= 1
            else:
                if group in tried:
                    continue
                tried.add(group)
                members = self.groups[group]
                if any(idx[si] != bi for si, bi in members):
                    continue
                if len(members) + len(slots) > NUM_SLOTS:
                    continue
                saved = [list(s) for s in slots]
                for si, bi in members:
                    idx[si] += 1
                    b = stacks[si][bi]
                    slots.append([b[0], b[1]])
                eaten = self.eat_loop(slots)
                path.append(members[0][0])
                self.dfs(idx, slots, eaten_count + len(eaten), path)
                path.pop()
                self.undo(eaten)
                slots[:] = saved
                for si, _ in members:
                    idx[si] -= 1


def test(level, cap=NODE_CAP):
    """Returns (solvable, info, path, explored, total_cubes)."""
    cubes = {}
    for key in level.cells:
        if key and key != "WATER":
            cubes[key] = cubes.get(key, 0) + 1
    if not cubes:
        return False, "Grid empty", None, 0, 0
    ants = {}
    for st in level.stacks:
        for color, count, _ in st:
            ants[color] = ants.get(color, 0) + count
    for key, n in cubes.items():
        if ants.get(key, 0) < n:
            return False, "%s short %d ants" % (key, n - ants.get(key, 0)), None, 0, 0
    s = Search(level, cap)
    s.dfs([0] * len(level.stacks), [], 0, [])
    if s.solution is not None:
        return True, "OK", s.solution, s.explored, s.total
    info = "No solution (capped at %d)" % cap if s.capped else "No solution"
    return False, info, None, s.explored, s.total


def _group_members(stacks):
    groups = {}
    for si, st in enumerate(stacks):
        for bi, b in enumerate(st):
            if b[2] >= 1:
                groups.setdefault(b[2], []).append((si, bi))
    return groups


def _apply_tap(stacks, idx, groups, slots, col, max_slots=NUM_SLOTS):
    """Moves the top box (or its group) of col into slots; False if refused."""
    if idx[col] >= len(stacks[col]):
        return False
    color, count, group = stacks[col][idx[col]]
    if group < 1:
        if len(slots) >= max_slots:
            return False
        idx[col] += 1
        slots.append([color, count])
        return True
    members = groups[group]
    if any(idx[si] != bi for si, bi in members) or len(members) + len(slots) > max_slots:
        return False
    for si, bi in members:
        idx[si] += 1
        b = stacks[si][bi]
        slots.append([b[0], b[1]])
    return True


def replay_nearest(level, path, slot_xy, cube_xy):
    """Replays taps; between taps each slot in turn sends one ant to the
    nearest accessible cube of its colour (from the slot's spawn point),
    repeating until nothing moves. Returns cubes left (0 = completed)."""
    rows, cols = level.rows, level.cols
    occ = bytearray(1 if k else 0 for k in level.cells)
    colors = [k if k and k != "WATER" else None for k in level.cells]
    left = sum(1 for c in colors if c)
    stacks = level.stacks
    groups = _group_members(stacks)
    idx = [0] * len(stacks)
    slots = [None] * NUM_SLOTS  # [color, count] per fixed slot position
    for col in path:
        free = [i for i in range(NUM_SLOTS) if slots[i] is None]
        tmp = []
        if not _apply_tap(stacks, idx, groups, tmp, col, len(free)):
            return left
        for i, s in zip(free, tmp):
            slots[i] = s
        while True:
            moved = False
            for i in range(NUM_SLOTS):
                s = slots[i]
                if s is None:
                    continue
                reach = reachable(rows, cols, occ)
                sx, sy = slot_xy[i]
                best, bestd = -1, 0.0
                for k in range(rows * cols):
                    if colors[k] == s[0] and accessible(rows, cols, k, reach):
                        x, y = cube_xy[k]
                        d = (x - sx) ** 2 + (y - sy) ** 2
                        if best < 0 or d < bestd:
                            best, bestd = k, d
                if best >= 0:
                    occ[best] = 0
                    colors[best] = None
                    left -= 1
                    s[1] -= 1
                    moved = True
                    if s[1] <= 0:
                        slots[i] = None
            if not moved:
                break
    return left


def random_player(level, tries=200, seed=1):
    """Share of random tap orders (uniform over the taps allowed at each
    moment) that eat the whole picture, with the tester's eating rule."""
    rng = random.Random(seed)
    stacks = level.stacks
    groups = _group_members(stacks)
    wins = 0
    for _ in range(tries):
        s = Search(level)
        idx = [0] * len(stacks)
        slots = []
        eaten_total = 0
        while eaten_total < s.total:
            options = []
            for i in range(len(stacks)):
                if idx[i] >= len(stacks[i]):
                    continue
                color, count, group = stacks[i][idx[i]]
                if group < 1:
                    if len(slots) < NUM_SLOTS:
                        options.append(i)
                else:
                    members = groups[group]
                    if members[0][0] == i and all(idx[si] == bi for si, bi in members) \
                            and len(members) + len(slots) <= NUM_SLOTS:
                        options.append(i)
            if not options:
                break
            _apply_tap(stacks, idx, groups, slots, rng.choice(options))
            eaten_total += len(s.eat_loop(slots))
        if eaten_total == s.total:
            wins += 1
    return wins / tries
