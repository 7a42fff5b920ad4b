#!/usr/bin/env python3
"""Contact sheets of the game's cars and levels, for players and developers.

From the repository root, after a build:

    python3 tools/contact_sheet/contact_sheet.py

plays tools/contact_sheet/cars.scn and levels.scn headless (pictures in build/contact_sheet/) and
writes docs/contact_sheet_cars.png (the cars of the garage, each with its name from
assets/cars.json) and docs/contact_sheet_levels.png (the ten levels at the start of a fight).

Options: --game PATH (the game, default build/test/src/app/roadbrawl), --size WxH (default
1280x720), --compose-only (use the pictures already in build/contact_sheet/).

Standard library only: PNGs are read and written here with zlib and struct.
"""

import argparse
import json
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SHOTS = os.path.join("build", "contact_sheet")


class Image:
    """RGB pixels, a bytearray of rows top to bottom."""

    def __init__(self, width, height, colour=(0, 0, 0)):
        self.width, self.height = width, height
        self.pixels = bytearray(bytes(colour) * (width * height))

    def fill(self, x0, y0, x1, y1, colour):
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.width, x1), min(self.height, y1)
        if x1 <= x0:
            return
        run = bytes(colour) * (x1 - x0)
        for y in range(y0, y1):
            at = (y * self.width + x0) * 3
            self.pixels[at:at + len(run)] = run

    def paste(self, other, x, y):
        for row in range(other.height):
            if not 0 <= y + row < self.height:
                continue
            left, right = max(0, -x), min(other.width, self.width - x)
            if right <= left:
                continue
            src = (row * other.width + left) * 3
            dst = ((y + row) * self.width + x + left) * 3
            self.pixels[dst:dst + (right - left) * 3] = other.pixels[src:src + (right - left) * 3]


def _unfilter(kind, line, prior, bpp):
    if kind == 0:
        return line
    out = bytearray(line)
    n = len(out)
    if kind == 1:
        for i in range(bpp, n):
            out[i] = (out[i] + out[i - bpp]) & 0xFF
    elif kind == 2:
        for i in range(n):
            out[i] = (out[i] + prior[i]) & 0xFF
    elif kind == 3:
        for i in range(n):
            left = out[i - bpp] if i >= bpp else 0
            out[i] = (out[i] + ((left + prior[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(n):
            a = out[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            out[i] = (out[i] + pred) & 0xFF
    else:
        raise ValueError("unknown PNG row filter %d" % kind)
    return out


def read_png(path):
    """An 8-bit RGB or RGBA PNG without interlacing, as an Image (alpha dropped)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG file" % path)
    at, idat, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
        at += 12 + length
    if header is None:
        raise ValueError("%s: no image header" % path)
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("%s: only 8-bit RGB or RGBA PNGs without interlacing are read here" % path)
    bpp = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(idat))
    stride = width * bpp
    image = Image(width, height)
    prior = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = _unfilter(raw[start], raw[start + 1:start + 1 + stride], prior, bpp)
        prior = line
        if bpp == 3:
            image.pixels[y * width * 3:(y + 1) * width * 3] = line
        else:
            row = bytearray(width * 3)
            row[0::3], row[1::3], row[2::3] = line[0::4], line[1::4], line[2::4]
            image.pixels[y * width * 3:(y + 1) * width * 3] = row
    return image


def write_png(image, path):
    rows = bytearray()
    stride = image.width * 3
    for y in range(image.height):
        rows.append(0)
        rows += image.pixels[y * stride:(y + 1) * stride]

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", image.width, image.height, 8, 2, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def shrink(image, width, height):
    """The image at width x height, each new pixel the mean of the old ones it covers."""
    out = Image(width, height)
    src, w = image.pixels, image.width
    xs = [(x * image.width // width, max((x + 1) * image.width // width, x * image.width // width + 1))
          for x in range(width)]
    for y in range(height):
        y0 = y * image.height // height
        y1 = max((y + 1) * image.height // height, y0 + 1)
        # Sum the covered rows once, then the columns of each new pixel.
        sums = [0] * (w * 3)
        for sy in range(y0, y1):
            row = src[sy * w * 3:(sy + 1) * w * 3]
            sums = [a + b for a, b in zip(sums, row)]
        at = y * width * 3
        for x, (x0, x1) in enumerate(xs):
            n = (x1 - x0) * (y1 - y0)
            for c in range(3):
                out.pixels[at + x * 3 + c] = sum(sums[x0 * 3 + c:x1 * 3:3]) // n
    return out


# A 5 x 7 font of capitals, digits and a little punctuation; lower case is drawn as capitals.
FONT = """
A .###. #...# #...# ##### #...# #...# #...#
B ####. #...# #...# ####. #...# #...# ####.
C .###. #...# #.... #.... #.... #...# .###.
D ####. #...# #...# #...# #...# #...# ####.
E ##### #.... #.... ####. #.... #.... #####
F ##### #.... #.... ####. #.... #.... #....
G .###. #...# #.... #.### #...# #...# .####
H #...# #...# #...# ##### #...# #...# #...#
I .###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.
J ..### ...#. ...#. ...#. ...#. #..#. .##..
K #...# #..#. #.#.. ##... #.#.. #..#. #...#
L #.... #.... #.... #.... #.... #.... #####
M #...# ##.## #.#.# #.#.# #...# #...# #...#
N #...# ##..# #.#.# #..## #...# #...# #...#
O .###. #...# #...# #...# #...# #...# .###.
P ####. #...# #...# ####. #.... #.... #....
Q .###. #...# #...# #...# #.#.# #..#. .##.#
R ####. #...# #...# ####. #.#.. #..#. #...#
S .#### #.... #.... .###. ....# ....# ####.
T ##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..
U #...# #...# #...# #...# #...# #...# .###.
V #...# #...# #...# #...# #...# .#.#. ..#..
W #...# #...# #...# #.#.# #.#.# #.#.# .#.#.
X #...# #...# .#.#. ..#.. .#.#. #...# #...#
Y #...# #...# .#.#. ..#.. ..#.. ..#.. ..#..
Z ##### ....# ...#. ..#.. .#... #.... #####
0 .###. #...# #..## #.#.# ##..# #...# .###.
1 ..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.
2 .###. #...# ....# ...#. ..#.. .#... #####
3 ##### ...#. ..#.. ...#. ....# #...# .###.
4 ...#. ..##. .#.#. #..#. ##### ...#. ...#.
5 ##### #.... ####. ....# ....# #...# .###.
6 ..##. .#... #.... ####. #...# #...# .###.
7 ##### ....# ...#. ..#.. .#... .#... .#...
8 .###. #...# #...# .###. #...# #...# .###.
9 .###. #...# #...# .#### ....# ...#. .##..
- ..... ..... ..... ##### ..... ..... .....
. ..... ..... ..... ..... ..... ..... ..#..
' ..#.. ..#.. .#... ..... ..... ..... .....
: ..... ..#.. ..... ..... ..... ..#.. .....
( ...#. ..#.. .#... .#... .#... ..#.. ...#.
) .#... ..#.. ...#. ...#. ...#. ..#.. .#...
"""
GLYPHS = {line[0]: "".join(line[2:].split()) for line in FONT.strip().splitlines()}
GLYPHS[" "] = "." * 35


def text_width(text, scale):
    return len(text) * 6 * scale - scale


def draw_text(image, text, x, y, scale, colour):
    for ch in text.upper():
        glyph = GLYPHS.get(ch, GLYPHS[" "])
        for i, on in enumerate(glyph):
            if on == "#":
                gx, gy = i % 5, i // 5
                image.fill(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, colour)
        x += 6 * scale


def sheet(pictures, columns, cell, caption_height, scale, title):
    """The pictures in rows of `columns`, each shrunk to `cell` with its caption centred under it; a
    missing picture (None) is a dark tile saying so."""
    gap, top = 8, 16 + 7 * 3 + 12
    cw, ch = cell
    rows = (len(pictures) + columns - 1) // columns
    out = Image(gap + columns * (cw + gap), top + rows * (ch + caption_height + gap), (24, 26, 30))
    draw_text(out, title, gap + 4, 16, 3, (240, 240, 240))
    for i, (picture, caption) in enumerate(pictures):
        x = gap + (i % columns) * (cw + gap)
        y = top + (i // columns) * (ch + caption_height + gap)
        if picture is None:
            out.fill(x, y, x + cw, y + ch, (50, 50, 56))
            note = "NO PICTURE"
            draw_text(out, note, x + (cw - text_width(note, scale)) // 2, y + (ch - 7 * scale) // 2, scale,
                      (170, 170, 180))
        else:
            out.paste(shrink(picture, cw, ch), x, y)
        out.fill(x, y + ch, x + cw, y + ch + caption_height, (40, 43, 50))
        tx = x + (cw - text_width(caption, scale)) // 2
        draw_text(out, caption, tx, y + ch + (caption_height - 7 * scale) // 2, scale, (245, 245, 245))
    return out


def run_game(game, script, size):
    data_dir = tempfile.mkdtemp(prefix="rb-contact-sheet-")
    command = [game, "--headless", "--offscreen", "--quiet", "--fresh", "--data-dir", data_dir, "--size", size,
               "--scene", "game", "--script", script]
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null")
    result = subprocess.run(command, cwd=ROOT, env=env)
    if result.returncode != 0:
        sys.exit("contact sheet: %s stopped with exit code %d" % (os.path.relpath(script, ROOT), result.returncode))


def shot(name):
    path = os.path.join(ROOT, SHOTS, name)
    if not os.path.exists(path):
        sys.exit("contact sheet: no picture %s; run without --compose-only to make it" % os.path.relpath(path, ROOT))
    return read_png(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "test", "src", "app", "roadbrawl"))
    parser.add_argument("--size", default="1280x720")
    parser.add_argument("--compose-only", action="store_true")
    args = parser.parse_args()

    if not args.compose_only:
        if not os.access(args.game, os.X_OK):
            sys.exit("contact sheet: no game at %s; build it first or pass --game" % args.game)
        os.makedirs(os.path.join(ROOT, SHOTS), exist_ok=True)
        for script in ("cars.scn", "levels.scn"):
            run_game(args.game, os.path.join(HERE, script), args.size)

    with open(os.path.join(ROOT, "assets", "cars.json")) as f:
        names = [car["name"] for car in json.load(f)["cars"]]
    levels = []
    for i in range(10):
        with open(os.path.join(ROOT, "assets", "levels", "level%02d.json" % (i + 1))) as f:
            levels.append(json.load(f).get("name", ""))

    cars = [(shot("car%02d.png" % (i + 1)), "%d %s" % (i + 1, name)) for i, name in enumerate(names)]
    write_png(sheet(cars, 7, (320, 180), 22, 2, "Road Brawl: the garage's cars"),
              os.path.join(ROOT, "docs", "contact_sheet_cars.png"))
    places = [(shot("level%02d.png" % (i + 1)), "%d %s" % (i + 1, name)) for i, name in enumerate(levels)]
    write_png(sheet(places, 5, (384, 216), 22, 2, "Road Brawl: the levels"),
              os.path.join(ROOT, "docs", "contact_sheet_levels.png"))
    print("contact sheet: wrote docs/contact_sheet_cars.png and docs/contact_sheet_levels.png")


if __name__ == "__main__":
    main()
