#!/usr/bin/env python3
"""Generates assets/levels/level01..10.json: python3 tools/levels/generate_levels.py assets/levels"""
import json, math, random, sys, os

OUT = sys.argv[1] if len(sys.argv) > 1 else 'assets/levels'
os.makedirs(OUT, exist_ok=True)

def r1(v):
    v = round(v, 1)
    return int(v) if v == int(v) else v
def v3(x, y, z): return [r1(x), r1(y), r1(z)]

def box(x, y, z, sx, sy, sz, yaw=0, pitch=0, roll=0, typ=None):
    d = {}
    if typ: d['type'] = typ
    d['position'] = v3(x, y, z)
    d['size'] = v3(sx, sy, sz)
    if yaw or pitch or roll: d['rotation'] = [r1(pitch), r1(yaw), r1(roll)]
    return d

def segment_wall(p, q, thick, height, extend=None):
    dx, dz = q[0] - p[0], q[1] - p[1]
    L = math.hypot(dx, dz)
    yaw = math.degrees(math.atan2(dx, dz))
    ext = thick if extend is None else extend
    return box((p[0] + q[0]) / 2, height / 2, (p[1] + q[1]) / 2, thick, height, L + ext, yaw)

def rect_walls(x0, z0, x1, z1, height=3, thick=2, gaps=()):
    """Walls round a rectangle (inner faces on the rectangle); gaps: (side, centre, width)."""
    out = []
    sides = {
        'N': ((x0 - thick, z1 + thick / 2), (x1 + thick, z1 + thick / 2)),
        'S': ((x0 - thick, z0 - thick / 2), (x1 + thick, z0 - thick / 2)),
        'E': ((x1 + thick / 2, z0), (x1 + thick / 2, z1)),
        'W': ((x0 - thick / 2, z0), (x0 - thick / 2, z1)),
    }
    for side, (a, b) in sides.items():
        horizontal = side in 'NS'
        lo, hi = (a[0], b[0]) if horizontal else (a[1], b[1])
        cuts = sorted([(c - w / 2, c + w / 2) for s, c, w in gaps if s == side])
        pieces, cur = [], lo
        for c0, c1 in cuts:
            pieces.append((cur, c0)); cur = c1
        pieces.append((cur, hi))
        for u0, u1 in pieces:
            if u1 - u0 < 1: continue
            if horizontal:
                out.append(box((u0 + u1) / 2, height / 2, a[1], u1 - u0, height, thick))
            else:
                out.append(box(a[0], height / 2, (u0 + u1) / 2, thick, height, u1 - u0))
    return out

def spawn(x, z, heading, y=1.0):
    return {'position': v3(x, y, z), 'heading': r1(heading)}

# ---------------------------------------------------------------- courses

def curve(params, n=4000):
    cx, cz, rx, rz, terms, rot = params
    pts = []
    for i in range(n):
        t = 2 * math.pi * i / n
        r = 1 + sum(a * math.sin(k * t + ph) for a, k, ph in terms)
        x, z = rx * r * math.sin(t), rz * r * math.cos(t)
        c, s = math.cos(math.radians(rot)), math.sin(math.radians(rot))
        pts.append((cx + x * c + z * s, cz - x * s + z * c))
    return pts

def resample(pts, step):
    closed = pts + [pts[0]]
    out, acc = [pts[0]], 0.0
    carry = 0.0
    for i in range(len(closed) - 1):
        a, b = closed[i], closed[i + 1]
        L = math.hypot(b[0] - a[0], b[1] - a[1])
        pos = step - carry
        while pos <= L:
            t = pos / L
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            pos += step
        carry = L - (pos - step)
    if math.hypot(out[-1][0] - out[0][0], out[-1][1] - out[0][1]) < step * 0.5: out.pop()
    return out

def length(pts): return sum(math.hypot(pts[(i + 1) % len(pts)][0] - pts[i][0], pts[(i + 1) % len(pts)][1] - pts[i][1]) for i in range(len(pts)))

def tangent(pts, i):
    a, b = pts[(i - 1) % len(pts)], pts[(i + 1) % len(pts)]
    dx, dz = b[0] - a[0], b[1] - a[1]; L = math.hypot(dx, dz)
    return dx / L, dz / L

def curvature(pts, i, span=3):
    a, b, c = pts[(i - span) % len(pts)], pts[i], pts[(i + span) % len(pts)]
    ab = math.hypot(b[0]-a[0], b[1]-a[1]); bc = math.hypot(c[0]-b[0], c[1]-b[1]); ca = math.hypot(a[0]-c[0], a[1]-c[1])
    cross = (b[0]-a[0])*(c[1]-a[1]) - (b[1]-a[1])*(c[0]-a[0])
    return 2 * abs(cross) / max(1e-6, ab * bc * ca)

def orient_ccw_driving(pts):
    """Driving direction: the sign doesn't matter for the game; keep as generated."""
    return pts

def offset(pts, d):
    out = []
    for i in range(len(pts)):
        tx, tz = tangent(pts, i)
        rx, rz = tz, -tx  # right of the driving direction
        out.append((pts[i][0] + rx * d, pts[i][1] + rz * d))
    return out

def check_track(pts, width, name):
    n = len(pts)
    step = length(pts) / n
    minr = min(1 / max(curvature(pts, i), 1e-9) for i in range(n))
    # clearance between parts of the track far apart along it
    worst = 1e9
    skip = int((width * 3) / step)
    for i in range(0, n, 2):
        for j in range(0, n, 2):
            dd = min((i - j) % n, (j - i) % n)
            if dd <= skip: continue
            d = math.hypot(pts[i][0]-pts[j][0], pts[i][1]-pts[j][1])
            worst = min(worst, d)
    print(f'  {name}: length {length(pts):.0f} m, min radius {minr:.1f} m, clearance {worst:.1f} m (need {width + 6:.0f})')
    return minr, worst

def build_course(params, width, wp_spacing, start_frac, finish_frac, wall_h=1.2, wall_t=0.8, name=''):
    raw = curve(params)
    pts = resample(raw, 2.0)
    n = len(pts)
    # rotate so the start sample is index 0
    s0 = int(start_frac * n)
    pts = pts[s0:] + pts[:s0]
    minr, clear = check_track(pts, width, name)
    L = length(pts)
    # waypoints: denser in bends
    wps = []
    i = int(20 / 2)  # first waypoint 20 m ahead of the start
    last_i = None
    while i < n - 5:
        # a chord between waypoints strays at most about 1.5 m from the course line
        kmax = max(curvature(pts, (i + d) % n, 3) for d in range(0, int(wp_spacing / 2)))
        spacing = min(wp_spacing, max(10, math.sqrt(12 / max(kmax, 1e-6))))
        wps.append(i)
        i += max(5, int(spacing / 2))
    # closing waypoint shortly behind the start
    if (n - wps[-1]) * 2 < 12: wps.pop()
    # the lap closes through the grid: where the chord from the last waypoint to the first would
    # cut a bend, one more waypoint halfway, still behind the line
    a, b = pts[wps[-1]], pts[wps[0]]
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    if min(math.hypot(p[0] - mid[0], p[1] - mid[1]) for p in pts) > 1.5:
        wps.append(min((wps[-1] + n + wps[0]) // 2, n - 2))
    # finish: the waypoint nearest finish_frac
    fi_target = int(finish_frac * n)
    fidx = min(range(len(wps)), key=lambda q: abs(wps[q] - fi_target))
    waypoints = []
    for q, idx in enumerate(wps):
        # speed: slower ahead of bends
        kmax = max(curvature(pts, (idx + d) % n, 4) for d in range(0, 20, 2))
        sp = 1.0 if kmax < 1 / 150 else 0.8 if kmax < 1 / 70 else 0.6 if kmax < 1 / 35 else 0.45
        rad = 8 if kmax < 1 / 70 else 6
        x, z = pts[idx]
        waypoints.append({'position': v3(x, 0, z), 'radius': rad, 'speed': sp})
    # the line where a lap starts and ends, just ahead of the grid
    fx, fz = pts[0]
    ftx, ftz = tangent(pts, 0)
    finish = {'position': v3(fx, 2, fz), 'size': v3(width + 2, 4, 3), 'heading': r1(math.degrees(math.atan2(ftx, ftz)))}
    # walls along both sides, one box per ~10 m
    walls = []
    sides = {}
    for side in (-1, 1):
        off = offset(pts, side * (width / 2 + wall_t / 2))
        sides[side] = off
        for a in range(0, n, 5):
            b = (a + 5) % n
            if a + 5 > n: b = 0
            walls.append((side, a, segment_wall(off[a], off[b], wall_t, wall_h, extend=1.2)))
    # a staggered grid behind the line: the player's car ahead on the left, the rival behind on the
    # right, so that neither is in the other's way to the first waypoint
    def grid(back, side):
        gx, gz = pts[-back]
        tx, tz = tangent(pts, n - back)
        rx, rz = tz, -tx
        return spawn(gx + rx * side, gz + rz * side, math.degrees(math.atan2(tx, tz)))
    start = grid(3, -3)
    rival = grid(7, 3)
    xs = [p[0] for p in pts]; zs = [p[1] for p in pts]
    bbox = (min(xs) - width, min(zs) - width, max(xs) + width, max(zs) + width)
    return {'start': start, 'rival': rival, 'waypoints': waypoints, 'finish': finish}, L, bbox, pts, walls, sides


# ---------------------------------------------------------------- arenas

def place_things(rng, bounds, count, keep_clear, spacing, make):
    x0, z0, x1, z1 = bounds
    placed, tries = [], 0
    out = []
    while len(out) < count and tries < 5000:
        tries += 1
        x, z = rng.uniform(x0 + 10, x1 - 10), rng.uniform(z0 + 10, z1 - 10)
        if any(math.hypot(x - a, z - b) < r for a, b, r in keep_clear): continue
        if any(math.hypot(x - a, z - b) < spacing for a, b in placed): continue
        placed.append((x, z))
        out.append(make(x, z, len(out)))
    if len(out) < count: raise SystemExit(f'could not place {count} things')
    return out, placed

def obstacle(rng, kinds):
    def make(x, z, i):
        k = kinds[i % len(kinds)]
        if k == 'crate':
            s = rng.uniform(3, 4.5)
            return box(x, s / 2, z, s, s, s, rng.uniform(0, 90), typ='box')
        if k == 'container':
            return box(x, 1.3, z, 2.5, 2.6, rng.choice([6.1, 12.2]), rng.choice([0, 90]) + rng.uniform(-20, 20), typ='box')
        if k == 'block':
            return box(x, 1.0, z, rng.uniform(5, 10), 2.0, rng.uniform(1.5, 3), rng.uniform(0, 180), typ='box')
        if k == 'boulder':
            r = rng.uniform(2, 4)
            return {'type': 'sphere', 'position': v3(x, r * 0.55, z), 'radius': r1(r)}
        if k == 'pillar':
            r = rng.uniform(1, 1.8); h = rng.uniform(5, 9)
            return {'type': 'capsule', 'position': v3(x, h / 2, z), 'radius': r1(r), 'height': r1(h)}
        raise ValueError(k)
    return make

def ramp(rng, kinds):
    def make(x, z, i):
        yaw = rng.uniform(0, 360)
        if kinds[i % len(kinds)] == 'wedge':
            w, h, l = rng.uniform(6, 8), rng.uniform(1.4, 2.4), rng.uniform(9, 13)
            return {'type': 'wedge', 'position': v3(x, h / 2, z), 'size': v3(w, h, l), 'rotation': [0, r1(yaw), 0]}
        w, t, l = 6, 0.6, rng.uniform(9, 12)
        ang = rng.uniform(12, 18)
        cy = (l / 2) * math.sin(math.radians(ang)) - (t / 2) * math.cos(math.radians(ang))
        return {'type': 'box', 'position': v3(x, cy, z), 'size': v3(w, t, l), 'rotation': [r1(-ang), r1(yaw), 0]}
    return make


def level_doc(name, time, theme, ground, walls, obstacles, ramps, fight, race, free):
    d = {'name': name, 'timeLimit': time, 'theme': theme, 'ground': ground}
    if walls: d['walls'] = walls
    if obstacles: d['obstacles'] = obstacles
    if ramps: d['ramps'] = ramps
    d['fight'] = fight
    d['race'] = race
    d['freePlay'] = free
    return d

def col(r, g, b): return [r, g, b]

def dump(path, doc):
    # one list entry a line keeps the files readable and their diffs small
    def enc(v, ind):
        pad = '  ' * ind
        if isinstance(v, dict):
            if all(not isinstance(x, (dict, list)) or (isinstance(x, list) and all(not isinstance(y, (dict, list)) for y in x)) for x in v.values()):
                return json.dumps(v, separators=(', ', ': '))
            items = [f'{pad}  {json.dumps(k)}: {enc(x, ind + 1)}' for k, x in v.items()]
            return '{\n' + ',\n'.join(items) + '\n' + pad + '}'
        if isinstance(v, list):
            if all(not isinstance(x, (dict, list)) for x in v):
                return json.dumps(v, separators=(', ', ': '))
            items = [f'{pad}  {enc(x, ind + 1)}' for x in v]
            return '[\n' + ',\n'.join(items) + '\n' + pad + ']'
        return json.dumps(v)
    with open(path, 'w') as f:
        f.write(enc(doc, 0) + '\n')


# ---------------------------------------------------------------- the levels

THEMES = [
    # name, ground, walls, obstacles, ramps, sky, fog, fog distance
    ('Scrapyard Square', col(0.3, 0.27, 0.23), col(0.75, 0.2, 0.15), col(0.85, 0.7, 0.1), col(0.5, 0.45, 0.4), col(0.55, 0.7, 0.9), col(0.75, 0.8, 0.85), 600),
    ('Harbour Docks', col(0.42, 0.43, 0.45), col(0.15, 0.3, 0.6), col(0.2, 0.45, 0.75), col(0.6, 0.55, 0.45), col(0.6, 0.75, 0.95), col(0.7, 0.78, 0.85), 650),
    ('Desert Quarry', col(0.8, 0.68, 0.45), col(0.65, 0.48, 0.3), col(0.55, 0.4, 0.28), col(0.72, 0.6, 0.4), col(0.7, 0.8, 0.95), col(0.9, 0.82, 0.65), 700),
    ('Pinewood Lot', col(0.2, 0.35, 0.18), col(0.4, 0.28, 0.16), col(0.3, 0.22, 0.12), col(0.5, 0.4, 0.25), col(0.5, 0.65, 0.75), col(0.55, 0.65, 0.6), 450),
    ('Foundry Yard', col(0.18, 0.18, 0.19), col(0.9, 0.45, 0.1), col(0.35, 0.35, 0.38), col(0.6, 0.3, 0.1), col(0.45, 0.45, 0.5), col(0.4, 0.38, 0.36), 500),
    ('Frozen Lake', col(0.82, 0.9, 0.95), col(0.9, 0.95, 1.0), col(0.55, 0.7, 0.85), col(0.7, 0.8, 0.9), col(0.75, 0.85, 0.95), col(0.88, 0.92, 0.96), 350),
    ('Red Canyon', col(0.6, 0.3, 0.18), col(0.45, 0.2, 0.12), col(0.7, 0.38, 0.22), col(0.55, 0.35, 0.25), col(0.85, 0.6, 0.45), col(0.8, 0.55, 0.4), 600),
    ('Neon Docklands', col(0.06, 0.06, 0.08), col(0.9, 0.1, 0.7), col(0.1, 0.85, 0.9), col(0.4, 0.1, 0.6), col(0.08, 0.05, 0.18), col(0.15, 0.08, 0.25), 400),
    ('Volcano Rim', col(0.12, 0.1, 0.1), col(0.85, 0.25, 0.05), col(0.3, 0.25, 0.22), col(0.5, 0.2, 0.1), col(0.35, 0.15, 0.1), col(0.45, 0.2, 0.12), 300),
    ('Thunder Dome', col(0.3, 0.32, 0.35), col(0.95, 0.8, 0.2), col(0.6, 0.62, 0.66), col(0.8, 0.65, 0.2), col(0.2, 0.22, 0.3), col(0.3, 0.3, 0.38), 450),
]

def theme(i):
    n, g, w, o, r, s, f, fd = THEMES[i]
    return n, {'ground': g, 'walls': w, 'obstacles': o, 'ramps': r, 'sky': s, 'fog': f, 'fogDistance': fd}


def level1():
    name, th = theme(0)
    ground = {'position': [0, -0.5, 0], 'size': [200, 1, 200]}
    # The first arena: a walled square with a gap in the south wall that leads off the ground.
    walls = [box(0, 1.5, 80, 162, 3, 2), box(-46, 1.5, -80, 70, 3, 2), box(46, 1.5, -80, 70, 3, 2),
             box(80, 1.5, 0, 2, 3, 162), box(-80, 1.5, 0, 2, 3, 162)]
    obstacles = [box(-58, 1, 58, 8, 2, 3, 45, typ='box'), box(-58, 1, -56, 8, 2, 3, -45, typ='box'),
                 {'type': 'capsule', 'position': [-45, 2.5, -15], 'radius': 1.2, 'height': 5},
                 {'type': 'capsule', 'position': [-62, 2.5, 15], 'radius': 1.2, 'height': 5}]
    fight_ramps = [{'type': 'wedge', 'position': [-42, 0.8, 42], 'size': [7, 1.6, 10], 'rotation': [0, 90, 0]},
                   ramp_box(-42, -42, -90, 12, 10)]
    fight = {'bounds': {'min': [-79, 0, -79], 'max': [79, 0, 79]},
             'start': spawn(0, 0, 0), 'enemy': spawn(0, 40, 180), 'ramps': fight_ramps}
    # The rival's line runs beside the player's start, and on the first level it takes the opening
    # straight gently, so that a player who waits for the count wins the sprint to the line.
    wp = [(5, 12, 6, 1), (5, 60, 8, 0.45), (12, 68, 6, 0.6), (36, 68, 8, 0.8), (58, 62, 6, 0.6), (64, 40, 8, 0.8),
          (64, -35, 8, 1), (58, -58, 6, 0.6), (36, -64, 8, 0.8), (12, -62, 6, 0.6), (5, -48, 8, 0.8), (5, -15, 8, 1)]
    # the player's car on the left of the grid, the rival behind it on the right, both behind the
    # line between the last waypoint and the first
    race = {'start': spawn(1, -2, 0), 'rival': spawn(8, -9, 0), 'laps': RACE[1][0], 'timeLimit': RACE[1][1],
            'waypoints': [{'position': [x, 0, z], 'radius': r, 'speed': s} for x, z, r, s in wp],
            'finish': {'position': [5, 2, 5], 'size': [18, 4, 2], 'heading': 0},
            # the infield's kerbs keep the rival's line round the island
            'walls': [box(14, 0.5, 2, 1, 1, 92), box(50, 0.5, 2, 1, 1, 92), box(32, 0.5, 48, 37, 1, 1),
                      box(32, 0.5, -44, 37, 1, 1)]}
    free = {'spawn': spawn(0, 0, 0),
            'ramps': [{'type': 'wedge', 'position': [40, 0.9, -30], 'size': [7, 1.8, 11], 'rotation': [0, 180, 0]},
                      {'type': 'wedge', 'position': [-40, 1.1, -45], 'size': [7, 2.2, 12], 'rotation': [0, 0, 0]}]}
    doc = level_doc(name, 90, th, ground, walls, obstacles, None, fight, race, free)
    # The gap is for free driving only: in fights and races a barrier closes it.
    doc['barriers'] = [box(0, 1.5, -80, 22, 3, 2)]
    # the way out through the gap in the south wall stays open
    dress(1, doc, random.Random(2001), [(x, z) for x, z, _, _ in wp], 14, (-80, -80, 80, 80), (-100, -100, 100, 100),
          [(0, -92, 16)])
    return doc, 0

def ramp_box(x, z, yaw, ang, l, w=6, t=0.6):
    cy = (l / 2) * math.sin(math.radians(ang)) - (t / 2) * math.cos(math.radians(ang))
    return {'type': 'box', 'position': v3(x, cy, z), 'size': v3(w, t, l), 'rotation': [r1(-ang), r1(yaw), 0]}


# Laps and the race's time limit (s), which counts the loading screen and the countdown: a good
# driver finishes with a little over 50 s left, for three stars.
RACE = {1: (2, 120), 2: (3, 135), 3: (3, 155), 4: (3, 175), 5: (2, 150), 6: (2, 160), 7: (2, 175), 8: (2, 185),
        9: (2, 205), 10: (2, 215)}

LEVELS = {
    # n: (curve terms, aspect, rotation, course length, track width, arena half sizes, obstacles, ramps, free ramps, seed)
    2: ([(0.18, 2, 0.3)], 1.35, 0, 650, 18, None, 8, 3, 2, 2),
    3: ([(0.2, 3, 0.5)], 1.2, 20, 800, 17, (100, 100), 10, 3, 2, 3),
    4: ([(0.22, 3, 1.0), (0.08, 5, 0.2)], 1.25, -15, 950, 16.5, (105, 105), 12, 4, 2, 4),
    5: ([(0.195, 4, 0.7)], 1.1, 30, 1100, 16, (110, 110), 14, 4, 3, 5),
    6: ([(0.256, 3, 0.1), (0.128, 5, 1.3)], 1.3, 0, 1250, 15.5, (115, 115), 16, 5, 3, 6),
    7: ([(0.228, 4, 2.0), (0.068, 7, 0.4)], 1.15, 45, 1400, 15, (120, 120), 18, 5, 3, 7),
    8: ([(0.204, 5, 0.9), (0.102, 3, 0.2)], 1.2, -30, 1550, 14.5, (125, 125), 20, 6, 3, 8),
    9: ([(0.221, 5, 1.7), (0.069, 8, 0.6), (0.11, 3, 0.9)], 1.1, 10, 1700, 14, (130, 130), 22, 6, 4, 9),
    10: ([(0.16, 6, 0.4), (0.08, 4, 1.1), (0.04, 9, 0.3)], 1.2, 60, 1850, 14, (140, 135), 24, 7, 4, 10),
}

OBSTACLE_KINDS = {
    2: ['container', 'container', 'crate', 'block'],
    3: ['boulder', 'block', 'boulder', 'crate'],
    4: ['pillar', 'crate', 'boulder', 'pillar'],
    5: ['container', 'block', 'pillar', 'crate'],
    6: ['block', 'boulder', 'crate', 'pillar'],
    7: ['boulder', 'boulder', 'pillar', 'block'],
    8: ['container', 'pillar', 'crate', 'block'],
    9: ['boulder', 'pillar', 'block', 'boulder'],
    10: ['pillar', 'container', 'boulder', 'crate', 'block'],
}

def scaled_course(terms, aspect, rot, target):
    base = (0, 0, 1.0 * aspect, 1.0, terms, rot)
    L1 = length(resample(curve(base), 0.01))
    R = target / L1
    return (0, 0, R * aspect, R, terms, rot)

GROUND_MIN = [0, 0]

def level_n(n):
    terms, aspect, rot, target, width, half, n_obs, n_ramps, n_free, seed = LEVELS[n]
    rng = random.Random(1000 + seed)
    name, th = theme(n - 1)
    if half is None:
        # level 2: the fight starts 80 m south of the arena's north wall, with nothing in between
        ax0, az0, ax1, az1 = -95, -110, 95, 79
        start = spawn(0, 0, 0)
        enemy = spawn(40, 40, 180)
        gates = [('E', -20, 18), ('W', 20, 18), ('S', 45, 20)]
    else:
        hx, hz = half
        ax0, az0, ax1, az1 = -hx, -hz, hx, hz
        start = spawn(0, az0 + 35, 0)
        enemy = spawn(rng.uniform(-30, 30), az1 - 35, 180)
        gates = [('E', rng.uniform(-40, 40), 18), ('W', rng.uniform(-40, 40), 18), ('S', rng.uniform(30, 60), 20),
                 ('N', rng.uniform(-60, -30), 20)]
    # the course lies beside the arena: south of it on even levels, east of it on odd ones
    track_side = 'S' if n % 2 == 0 else 'E'
    params = scaled_course(terms, aspect, rot, target)
    probe = resample(curve(params), 4.0)
    xs = [p[0] for p in probe]; zs = [p[1] for p in probe]
    gap = 35 + width
    if track_side == 'S':
        cx, cz = (ax0 + ax1) / 2 - (min(xs) + max(xs)) / 2, az0 - gap - max(zs)
    else:
        cx, cz = ax1 + gap - min(xs), (az0 + az1) / 2 - (min(zs) + max(zs)) / 2
    params = (cx, cz) + params[2:]
    race, L, bbox, pts, side_walls, sides = build_course(params, width, 45, 0.0 if n % 2 else 0.5, 0.85, name=name)
    race['laps'], race['timeLimit'] = RACE[n]
    # The course's side walls stand in every mode; only the barrier behind the grid is the race's own.
    # One opening in the wall that faces the arena lets free drives and fights onto the course.
    acx, acz = (ax0 + ax1) / 2, (az0 + az1) / 2
    near = min(range(len(pts)), key=lambda i: math.hypot(pts[i][0] - acx, pts[i][1] - acz))
    facing = min((-1, 1), key=lambda sd: math.hypot(sides[sd][near][0] - acx, sides[sd][near][1] - acz))
    span = 7  # samples of 2 m either side
    def in_gap(sd, a):
        d = min((a - near) % len(pts), (near - a) % len(pts), ((a + 5) - near) % len(pts), (near - (a + 5)) % len(pts))
        return sd == facing and d <= span
    course_walls = [b for sd, a, b in side_walls if not in_gap(sd, a)]
    along_gap = near * 2.0
    print(f'  opening at {along_gap:.0f} m of {L:.0f}')
    arena_walls = rect_walls(ax0, az0, ax1, az1, 3, 2, gaps=gates)
    sx, sz = start['position'][0], start['position'][2]
    ex, ez = enemy['position'][0], enemy['position'][2]
    keep = [(sx, sz, 16), (ex, ez, 14)]
    # the way between the two cars stays open for the first charge
    for t in range(0, 11):
        keep.append((sx + (ex - sx) * t / 10, sz + (ez - sz) * t / 10, 10))
    if half is None:
        for z in range(-10, 85, 5): keep.append((0, z, 12))
    # the gates stay open
    for side, c, w in gates:
        gx_, gz_ = {'N': (c, az1), 'S': (c, az0), 'E': (ax1, c), 'W': (ax0, c)}[side]
        keep.append((gx_, gz_, 16))
    if half is None:
        free_spawn = spawn(20, 0, 0)
    else:
        free_spawn = spawn(ax0 + 25, (az0 + az1) / 2 + 10, 90)
    keep.append((free_spawn['position'][0], free_spawn['position'][2], 14))
    obstacles, ramps = [], []
    if n >= 4:
        # a platform to fight over, with a wedge up onto it from two sides
        px_ = (ax1 - 40) * (1 if n % 2 else -1) * 0.5
        pz_ = rng.uniform(-20, 20)
        obstacles.append(box(px_, 1.0, pz_, 24, 2, 24, typ='box'))
        ramps.append({'type': 'wedge', 'position': v3(px_, 1.0, pz_ + 17), 'size': [8, 2, 10], 'rotation': [0, 180, 0]})
        ramps.append({'type': 'wedge', 'position': v3(px_, 1.0, pz_ - 17), 'size': [8, 2, 10], 'rotation': [0, 0, 0]})
        keep.append((px_, pz_, 30))
    more, placed = place_things(rng, (ax0, az0, ax1, az1), n_obs - len(obstacles), keep, 14, obstacle(rng, OBSTACLE_KINDS[n]))
    obstacles += more
    keep2 = keep + [(x, z, 14) for x, z in placed]
    more, placed2 = place_things(rng, (ax0 + 10, az0 + 10, ax1 - 10, az1 - 10), n_ramps - len(ramps), keep2, 22,
                                 ramp(rng, ['wedge', 'box']))
    ramps += more
    # free play: a line of jumps outside the arena, on the side away from the course
    free_ramps = []
    for i in range(n_free):
        u = -22 * (n_free - 1) / 2 + 22 * i
        h = 2.0 + 0.4 * i
        if track_side == 'S':
            free_ramps.append({'type': 'wedge', 'position': v3(u, h / 2, az1 + 40), 'size': v3(7, h, 11 + i), 'rotation': [0, 0, 0]})
        else:
            free_ramps.append({'type': 'wedge', 'position': v3(ax0 - 40, h / 2, u), 'size': v3(7, h, 11 + i), 'rotation': [0, 270, 0]})
    far = (min(ax0, bbox[0]), min(az0, bbox[1]), max(ax1, bbox[2]), max(az1, bbox[3]))
    if track_side == 'S': far = (far[0], far[1], far[2], max(far[3], az1 + 60))
    else: far = (min(far[0], ax0 - 60), far[1], far[2], far[3])
    gx0, gz0, gx1, gz1 = far[0] - 30, far[1] - 30, far[2] + 30, far[3] + 30
    gx0, gz0, gx1, gz1 = [math.floor(v / 10) * 10 if i < 2 else math.ceil(v / 10) * 10 for i, v in enumerate((gx0, gz0, gx1, gz1))]
    ground = {'position': v3((gx0 + gx1) / 2, -0.5, (gz0 + gz1) / 2), 'size': v3(gx1 - gx0, 1, gz1 - gz0)}
    edge = rect_walls(gx0 + 2, gz0 + 2, gx1 - 2, gz1 - 2, 3, 2)
    fight = {'bounds': {'min': v3(ax0, 0, az0), 'max': v3(ax1, 0, az1)}, 'start': start, 'enemy': enemy,
             'walls': arena_walls, 'obstacles': obstacles, 'ramps': ramps}
    free = {'spawn': free_spawn, 'ramps': free_ramps}
    time = 80 + 10 * n
    doc = level_doc(name, time, th, ground, edge + course_walls, None, None, fight, race, free)
    # the place's own rng, so that dressing it leaves the fight's layout as it was
    dress(n, doc, random.Random(2000 + seed), pts, width, (ax0, az0, ax1, az1), (gx0, gz0, gx1, gz1), keep)
    return doc, L

# ---------------------------------------------------------------- places

# What each place is made of, its road, its ground's shape and what stands about it.
# terrain: (zone, kind, count, (across min, max), height over across, along over across)
# scenery: (zone, kind, count, size factor range, colour or None)
# Zones: 'arena' inside the fight's walls, 'free' inside the ground away from the arena and the
# course, 'side' just beyond the course's walls, 'out' beyond the ground's edges, seen only.
PLACES = {
    1: dict(surfaces=('dirt', 'metal', 'metal', 'metal'), road=(col(0.32, 0.31, 0.3), 'asphalt', True, 14),
            terrain=[],
            scenery=[('free', 'container', 22, (0.9, 1.1), None), ('free', 'tyres', 30, (0.9, 1.3), col(0.85, 0.2, 0.1)),
                     ('free', 'lamp', 10, (1.3, 1.5), None), ('out', 'building', 6, (1.4, 2.0), col(0.45, 0.42, 0.4)),
                     ('out', 'container', 20, (1, 1), col(0.3, 0.45, 0.35)),
                     ('out', 'crowd', 2, (1, 1), col(0.5, 0.5, 0.5))]),
    2: dict(surfaces=('concrete', 'concrete', 'metal', 'metal'), road=(col(0.25, 0.25, 0.27), 'asphalt', True, None),
            terrain=[],
            scenery=[('free', 'container', 24, (0.9, 1.1), col(0.15, 0.4, 0.7)), ('free', 'container', 18, (0.9, 1.1), col(0.8, 0.35, 0.1)),
                     ('side', 'lamp', 18, (1, 1.1), None), ('out', 'building', 10, (1.2, 2.0), col(0.55, 0.55, 0.6)),
                     ('side', 'crowd', 2, (1, 1.2), col(0.6, 0.6, 0.62)), ('out', 'container', 30, (1, 1), col(0.7, 0.2, 0.15))]),
    3: dict(surfaces=('sand', 'dirt', 'dirt', 'dirt'), road=(col(0.62, 0.5, 0.34), 'dirt', False, None),
            terrain=[('arena', 'hill', 3, (30, 44), 0.07, 1), ('free', 'hill', 8, (40, 70), 0.08, 1),
                     ('free', 'bank', 4, (24, 34), 0.1, 3)],
            scenery=[('free', 'rock', 26, (0.8, 2.2), col(0.68, 0.55, 0.4)), ('side', 'tyres', 14, (1, 1.2), col(0.95, 0.75, 0.1)),
                     ('out', 'rock', 24, (3, 6), col(0.66, 0.52, 0.36)), ('free', 'building', 3, (0.6, 0.8), col(0.75, 0.7, 0.6)),
                     ('side', 'crowd', 1, (1, 1), col(0.7, 0.62, 0.5))]),
    4: dict(surfaces=('grass', 'plain', 'plain', 'dirt'), road=(col(0.45, 0.36, 0.25), 'dirt', False, None),
            terrain=[('arena', 'hill', 2, (32, 44), 0.07, 1), ('free', 'hill', 6, (40, 60), 0.08, 1)],
            scenery=[('free', 'pine', 70, (0.8, 1.4), None), ('out', 'pine', 90, (1.2, 2.0), col(0.1, 0.3, 0.17)),
                     ('free', 'rock', 12, (0.6, 1.2), col(0.45, 0.45, 0.42)), ('side', 'tyres', 12, (1, 1.2), None),
                     ('free', 'tree', 16, (0.9, 1.3), col(0.3, 0.48, 0.18))]),
    5: dict(surfaces=('concrete', 'metal', 'metal', 'metal'), road=(col(0.2, 0.2, 0.21), 'asphalt', True, None),
            terrain=[('free', 'bank', 5, (20, 30), 0.1, 3)],
            scenery=[('out', 'building', 14, (1.4, 2.4), col(0.35, 0.33, 0.32)), ('free', 'container', 20, (0.9, 1.1), col(0.4, 0.42, 0.45)),
                     ('side', 'lamp', 22, (1, 1.1), None), ('free', 'tyres', 16, (1, 1.3), col(0.95, 0.5, 0.1)),
                     ('free', 'building', 4, (0.8, 1.0), col(0.5, 0.3, 0.2))]),
    6: dict(surfaces=('ice', 'snow', 'ice', 'snow'), road=(col(0.9, 0.93, 0.96), 'snow', False, None),
            terrain=[('free', 'bank', 8, (22, 32), 0.09, 3), ('free', 'hill', 6, (40, 60), 0.07, 1)],
            scenery=[('free', 'pine', 40, (0.8, 1.3), col(0.7, 0.8, 0.78)), ('out', 'pine', 70, (1.2, 2.0), col(0.55, 0.68, 0.65)),
                     ('free', 'rock', 10, (0.8, 1.6), col(0.85, 0.9, 0.95)), ('side', 'lamp', 10, (1, 1), None),
                     ('free', 'building', 2, (0.5, 0.6), col(0.55, 0.3, 0.2))]),
    7: dict(surfaces=('dirt', 'dirt', 'dirt', 'dirt'), road=(col(0.5, 0.27, 0.17), 'dirt', False, None),
            terrain=[('arena', 'hill', 3, (30, 44), 0.08, 1), ('free', 'bank', 8, (28, 40), 0.1, 3),
                     ('free', 'hill', 8, (50, 80), 0.09, 1)],
            scenery=[('free', 'rock', 36, (0.8, 2.5), col(0.62, 0.32, 0.2)), ('out', 'rock', 40, (4, 9), col(0.58, 0.3, 0.18)),
                     ('side', 'tyres', 12, (1, 1.2), col(0.9, 0.9, 0.85)), ('side', 'crowd', 2, (1, 1.1), col(0.55, 0.35, 0.25))]),
    8: dict(surfaces=('asphalt', 'metal', 'metal', 'metal'), road=(col(0.08, 0.08, 0.1), 'asphalt', True, None),
            terrain=[],
            scenery=[('out', 'building', 18, (1.5, 3.0), col(0.12, 0.1, 0.18)), ('free', 'container', 30, (0.9, 1.1), col(0.1, 0.75, 0.8)),
                     ('free', 'container', 20, (0.9, 1.1), col(0.85, 0.1, 0.65)), ('side', 'lamp', 30, (1, 1.1), None),
                     ('side', 'crowd', 3, (1, 1.2), col(0.2, 0.15, 0.3))]),
    9: dict(surfaces=('dirt', 'concrete', 'dirt', 'dirt'), road=(col(0.2, 0.17, 0.16), 'dirt', False, None),
            terrain=[('arena', 'hill', 4, (30, 40), 0.08, 1), ('free', 'hill', 10, (50, 90), 0.09, 1),
                     ('free', 'bank', 6, (26, 36), 0.1, 3)],
            scenery=[('free', 'rock', 40, (0.8, 2.2), col(0.18, 0.15, 0.14)), ('out', 'rock', 40, (5, 10), col(0.25, 0.12, 0.08)),
                     ('side', 'tyres', 14, (1, 1.2), col(0.95, 0.35, 0.05)), ('free', 'building', 3, (0.5, 0.7), col(0.3, 0.28, 0.27)),
                     ('side', 'lamp', 10, (1, 1.1), None)]),
    10: dict(surfaces=('concrete', 'metal', 'metal', 'metal'), road=(col(0.22, 0.22, 0.25), 'asphalt', True, None),
             terrain=[('free', 'bank', 6, (22, 30), 0.1, 3)],
             scenery=[('side', 'crowd', 16, (1, 1.3), col(0.4, 0.42, 0.48)), ('side', 'lamp', 30, (1.1, 1.3), None),
                      ('free', 'tyres', 30, (1, 1.3), col(0.95, 0.8, 0.2)), ('out', 'crowd', 12, (1.5, 2.0), col(0.3, 0.32, 0.38)),
                      ('out', 'lamp', 12, (1.8, 2.2), None)]),
}

SCENERY_SIZES = {'tree': (5, 8, 5), 'pine': (4, 10, 4), 'rock': (4, 2.5, 4), 'tyres': (1.4, 1.2, 1.4),
                 'container': (2.5, 2.6, 6.1), 'building': (14, 10, 12), 'lamp': (1.2, 8, 1.2), 'crowd': (16, 5, 6)}

def chaikin(pts, rounds=3):
    for _ in range(rounds):
        out = []
        for i in range(len(pts)):
            a, b = pts[i], pts[(i + 1) % len(pts)]
            out.append((0.75 * a[0] + 0.25 * b[0], 0.75 * a[1] + 0.25 * b[1]))
            out.append((0.25 * a[0] + 0.75 * b[0], 0.25 * a[1] + 0.75 * b[1]))
        pts = out
    return pts

class Clearance:
    """Circles (x, z, r) that new things keep out of, on a coarse grid for speed."""
    def __init__(self): self.cells = {}
    def add(self, x, z, r):
        for cx in range(int(math.floor((x - r) / 20)), int(math.floor((x + r) / 20)) + 1):
            for cz in range(int(math.floor((z - r) / 20)), int(math.floor((z + r) / 20)) + 1):
                self.cells.setdefault((cx, cz), []).append((x, z, r))
    def free(self, x, z, r):
        seen = self.cells.get((int(math.floor(x / 20)), int(math.floor(z / 20))), [])
        # big circles are registered in every cell they touch, so the cell of the centre suffices
        # for them; a new thing's own radius needs the neighbours
        for cx in range(int(math.floor((x - r) / 20)), int(math.floor((x + r) / 20)) + 1):
            for cz in range(int(math.floor((z - r) / 20)), int(math.floor((z + r) / 20)) + 1):
                for a, b, rr in self.cells.get((cx, cz), []):
                    if math.hypot(x - a, z - b) < r + rr: return False
        return True

def dress(n, doc, rng, pts, width, arena, ground_rect, keep):
    """Adds the place's surfaces, road, terrain and scenery to a level's document."""
    place = PLACES[n]
    g, w, o, r = place['surfaces']
    doc['theme']['surfaces'] = {'ground': g, 'walls': w, 'obstacles': o, 'ramps': r}
    rc, rs, lines, rw = place['road']
    rw = rw or width
    line = pts[::3] if len(pts) > 200 else chaikin(pts)
    doc['race']['road'] = {'width': r1(rw), 'color': rc, 'surface': rs, 'lines': lines,
                           'line': [r1(v) for p in line for v in p]}
    gx0, gz0, gx1, gz1 = ground_rect
    ax0, az0, ax1, az1 = arena
    blocked = Clearance()
    dense = pts if len(pts) < 200 else pts[::2]
    for x, z in dense: blocked.add(x, z, width / 2 + 3)
    for x, z, rad in keep: blocked.add(x, z, rad)
    # the arena's walls and everything the modes put in it
    for lst in (doc.get('walls', []), doc['fight'].get('walls', []), doc['fight'].get('obstacles', []),
                doc['fight'].get('ramps', []), doc['freePlay'].get('ramps', []), doc['race'].get('walls', []),
                doc.get('obstacles', []), doc.get('barriers', [])):
        for b in lst:
            px, pz = b['position'][0], b['position'][2]
            if 'size' in b:
                half = 0.5 * max(b['size'][0], b['size'][2])
                # long walls as a row of circles
                if half > 8:
                    yaw = math.radians(b.get('rotation', [0, 0, 0])[1])
                    ux, uz = (math.sin(yaw), math.cos(yaw)) if b['size'][2] >= b['size'][0] else (math.cos(yaw), -math.sin(yaw))
                    steps = int(half / 4) + 1
                    for k in range(-steps, steps + 1):
                        blocked.add(px + ux * half * k / steps, pz + uz * half * k / steps, 3)
                else:
                    blocked.add(px, pz, half + 2)
            else:
                blocked.add(px, pz, b.get('radius', 2) + 2)
    sp = doc['freePlay']['spawn']['position']; blocked.add(sp[0], sp[2], 14)
    for key in ('start', 'rival'):
        q = doc['race'][key]['position']; blocked.add(q[0], q[2], 10)
    fin = doc['race']['finish']['position']; blocked.add(fin[0], fin[2], 16)
    in_arena = lambda x, z, m: ax0 + m <= x <= ax1 - m and az0 + m <= z <= az1 - m
    near_arena = lambda x, z, m: ax0 - m <= x <= ax1 + m and az0 - m <= z <= az1 + m
    in_ground = lambda x, z, m: gx0 + m <= x <= gx1 - m and gz0 + m <= z <= gz1 - m

    def spot(zone, rad, tries=4000):
        for _ in range(tries):
            if zone == 'arena':
                x, z = rng.uniform(ax0, ax1), rng.uniform(az0, az1)
                if not in_arena(x, z, rad + 4): continue
            elif zone == 'free':
                x, z = rng.uniform(gx0, gx1), rng.uniform(gz0, gz1)
                if not in_ground(x, z, rad + 4) or near_arena(x, z, rad + 4): continue
            elif zone == 'side':
                i = rng.randrange(len(pts))
                tx, tz = tangent(pts, i)
                side = rng.choice((-1, 1))
                off = width / 2 + 3 + rad + rng.uniform(0, 3)
                x, z = pts[i][0] + tz * side * off, pts[i][1] - tx * side * off
                if not in_ground(x, z, rad + 3) or near_arena(x, z, rad + 3): continue
                if not blocked.free(x, z, max(0.1, rad - 0.5)): continue
                # the heading that faces away from the course
                return x, z, math.degrees(math.atan2(tz * side, -tx * side))
            else:
                x, z = rng.uniform(gx0 - 120, gx1 + 120), rng.uniform(gz0 - 120, gz1 + 120)
                if in_ground(x, z, -rad - 4): continue
            if blocked.free(x, z, rad): return x, z, rng.uniform(0, 360)
        return None

    terrain = []
    for zone, kind, count, (a0, a1), ratio, aspect in place['terrain']:
        for _ in range(count):
            across = rng.uniform(a0, a1)
            along = across * aspect
            height = across * ratio
            got = spot(zone, 0.5 * max(across, along) + 2)
            if not got: continue
            x, z, yaw = got
            t = {'type': kind, 'position': v3(x, 0, z), 'size': v3(across, height, along)}
            if kind == 'bank': t['heading'] = r1(yaw % 180)
            terrain.append(t)
            blocked.add(x, z, 0.5 * max(across, along))
    if terrain: doc['ground']['terrain'] = terrain
    scenery = []
    for zone, kind, count, (f0, f1), colour in place['scenery']:
        sx, sy, sz = SCENERY_SIZES[kind]
        for _ in range(count):
            f = rng.uniform(f0, f1)
            rad = 0.5 * math.hypot(sx, sz) * f
            got = spot(zone, rad)
            if not got: continue
            x, z, yaw = got
            if zone == 'side' and kind == 'lamp': yaw += 180  # the lamp hangs over the road
            # containers stand in stacks, which show over the walls
            layers = rng.choice((1, 1, 2, 3)) if kind == 'container' and zone in ('out', 'free') else 1
            for k in range(layers):
                item = {'kind': kind, 'position': v3(x, sy * f * k, z), 'heading': r1((yaw + rng.uniform(-6, 6) * k) % 360)}
                if abs(f - 1) > 0.05: item['size'] = v3(sx * f, sy * f, sz * f)
                if colour: item['color'] = [round(c, 2) for c in colour]
                scenery.append(item)
            blocked.add(x, z, rad + 1)
    doc['scenery'] = scenery

if __name__ == '__main__':
    docs = {1: level1()}
    for n in range(2, 11): docs[n] = level_n(n)
    for n, (doc, L) in docs.items():
        dump(os.path.join(OUT, f'level{n:02d}.json'), doc)
        if L: print(f'level {n}: {doc["name"]}, course {L:.0f} m, {doc["timeLimit"]} s, {doc["timeLimit"]/L:.3f} s/m')
