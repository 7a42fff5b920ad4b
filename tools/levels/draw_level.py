#!/usr/bin/env python3
"""Top-down picture of a level file: python3 tools/levels/draw_level.py level.json out.png [mode]"""
import json, math, sys, zlib, struct

def png(path, w, h, px):
    raw = b''.join(b'\x00' + bytes(px[y * w * 3:(y + 1) * w * 3]) for y in range(h))
    def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                           chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))

d = json.load(open(sys.argv[1]))
mode = sys.argv[3] if len(sys.argv) > 3 else 'all'
g = d['ground']
gx, gz = g['position'][0], g['position'][2]
sx, sz = g['size'][0], g['size'][2]
S = 2 if max(sx, sz) < 300 else 1.2 if max(sx, sz) < 500 else 1
W, H = int(sx * S) + 20, int(sz * S) + 20
px = bytearray([30, 30, 40] * W * H)
def to_px(x, z): return (x - (gx - sx / 2)) * S + 10, H - ((z - (gz - sz / 2)) * S + 10)
def put(x, y, c):
    if 0 <= x < W and 0 <= y < H: px[(y * W + x) * 3:(y * W + x) * 3 + 3] = bytes(c)
def poly(pts, c):
    ps = [to_px(x, z) for x, z in pts]
    xs = [p[0] for p in ps]; ys = [p[1] for p in ps]
    for y in range(max(0, int(min(ys))), min(H, int(max(ys)) + 1)):
        for x in range(max(0, int(min(xs))), min(W, int(max(xs)) + 1)):
            inside = False
            for i in range(len(ps)):
                (x1, y1), (x2, y2) = ps[i], ps[i - 1]
                if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1: inside = not inside
            if inside: put(x, y, c)
def disc(x, z, r, c):
    cx, cy = to_px(x, z)
    R = max(1, r * S)
    for y in range(int(cy - R), int(cy + R) + 1):
        for x2 in range(int(cx - R), int(cx + R) + 1):
            if (x2 - cx) ** 2 + (y - cy) ** 2 <= R * R: put(x2, y, c)
def line(a, b, c):
    (x1, y1), (x2, y2) = to_px(*a), to_px(*b)
    n = int(max(abs(x2 - x1), abs(y2 - y1))) + 1
    for i in range(n + 1):
        t = i / n
        put(int(x1 + (x2 - x1) * t), int(y1 + (y2 - y1) * t), c)
def rect(cx, cz, w, l, yaw, c):
    a = math.radians(yaw)
    f = (math.sin(a), math.cos(a)); r = (math.cos(a), -math.sin(a))
    pts = [(cx + r[0] * w / 2 * i + f[0] * l / 2 * j, cz + r[1] * w / 2 * i + f[1] * l / 2 * j) for i, j in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    poly(pts, c)
def col(c): return [int(v * 255) for v in c]
def solid(s, c):
    t = s.get('type', 'box')
    x, z = s['position'][0], s['position'][2]
    if t in ('box', 'wedge'):
        rot = s.get('rotation', [0, 0, 0])
        l = s['size'][2] * math.cos(math.radians(rot[0]))
        rect(x, z, s['size'][0], l, rot[1], c)
        if t == 'wedge' or rot[0]:
            a = math.radians(rot[1]); disc(x + math.sin(a) * l / 2, z + math.cos(a) * l / 2, 0.8, [255, 255, 255])
    else:
        disc(x, z, s['radius'], c)
th = d['theme']
poly([(gx - sx / 2, gz - sz / 2), (gx + sx / 2, gz - sz / 2), (gx + sx / 2, gz + sz / 2), (gx - sx / 2, gz + sz / 2)], col(th['ground']))
def sets(sec, cw, co, cr):
    for s in sec.get('walls', []): solid(s, cw)
    for s in sec.get('obstacles', []): solid(s, co)
    for s in sec.get('ramps', []): solid(s, cr)
sets(d, col(th['walls']), col(th['obstacles']), col(th['ramps']))
if mode in ('all', 'fight', 'free'):
    sets(d['fight'], [200, 60, 60], [230, 200, 40], [120, 220, 120])
if mode in ('all', 'free'):
    sets(d['freePlay'], [200, 60, 60], [230, 200, 40], [60, 250, 250])
if mode in ('all', 'race'):
    sets(d['race'], [240, 240, 240], [230, 200, 40], [120, 220, 120])
    w = d['race']['waypoints']
    for i in range(len(w)):
        line((w[i]['position'][0], w[i]['position'][2]), (w[(i + 1) % len(w)]['position'][0], w[(i + 1) % len(w)]['position'][2]), [0, 160, 255])
        disc(w[i]['position'][0], w[i]['position'][2], 1.2, [0, 100, 255] if i else [255, 0, 255])
    f = d['race']['finish']
    rect(f['position'][0], f['position'][2], f['size'][0], f['size'][2], f['heading'], [255, 255, 0])
def car(sp, c):
    x, z = sp['position'][0], sp['position'][2]
    a = math.radians(sp['heading'])
    rect(x, z, 2, 4.2, sp['heading'], c)
    line((x, z), (x + math.sin(a) * 8, z + math.cos(a) * 8), c)
if mode in ('all', 'race'):
    car(d['race']['start'], [0, 255, 0]); car(d['race']['rival'], [255, 128, 0])
if mode in ('all', 'fight'):
    car(d['fight']['start'], [0, 255, 0]); car(d['fight']['enemy'], [255, 0, 0])
if mode in ('all', 'free'):
    car(d['freePlay']['spawn'], [0, 255, 255])
png(sys.argv[2], W, H, px)
