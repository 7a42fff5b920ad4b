#!/usr/bin/env python3
"""Checks of the contact sheet's PNG reading and writing, shrinking and layout, on small images."""

import os
import struct
import sys
import tempfile
import unittest
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import contact_sheet as cs  # noqa: E402


def filtered_png(rows, bpp, kinds):
    """A PNG of the given raw rows (bytes, bpp bytes a pixel), each row filtered as `kinds` says."""
    width = len(rows[0]) // bpp
    out, prior = bytearray(), bytes(len(rows[0]))
    for row, kind in zip(rows, kinds):
        line = bytearray()
        for i, x in enumerate(row):
            a = row[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            if kind == 0:
                pred = 0
            elif kind == 1:
                pred = a
            elif kind == 2:
                pred = b
            elif kind == 3:
                pred = (a + b) // 2
            else:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            line.append((x - pred) & 0xFF)
        out.append(kind)
        out += line
        prior = row

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    colour = 2 if bpp == 3 else 6
    header = struct.pack(">IIBBBBB", width, len(rows), 8, colour, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(out))) + chunk(
        b"IEND", b"")


class Png(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="contact-sheet-test-")

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_every_row_filter_reads_back_the_same_pixels(self):
        # Values that wrap round 255, so that a missing "& 0xFF" or a wrong neighbour shows.
        rows = [bytes((x * 97 + y * 61 + c * 23) % 256 for x in range(6) for c in range(3)) for y in range(5)]
        for kinds in ([0] * 5, [1] * 5, [2] * 5, [3] * 5, [4] * 5, [0, 1, 2, 3, 4], [4, 3, 2, 1, 0]):
            with self.subTest(kinds=kinds):
                with open(self.path("f.png"), "wb") as f:
                    f.write(filtered_png(rows, 3, kinds))
                image = cs.read_png(self.path("f.png"))
                self.assertEqual((image.width, image.height), (6, 5))
                self.assertEqual(bytes(image.pixels), b"".join(rows))

    def test_alpha_is_dropped(self):
        rows = [bytes([10, 20, 30, 255, 40, 50, 60, 0]), bytes([70, 80, 90, 128, 1, 2, 3, 4])]
        with open(self.path("a.png"), "wb") as f:
            f.write(filtered_png(rows, 4, [4, 4]))
        self.assertEqual(bytes(cs.read_png(self.path("a.png")).pixels), bytes([10, 20, 30, 40, 50, 60, 70, 80, 90, 1, 2, 3]))

    def test_what_is_written_reads_back(self):
        image = cs.Image(7, 3, (5, 6, 7))
        image.fill(2, 1, 5, 3, (200, 100, 50))
        cs.write_png(image, self.path("w.png"))
        again = cs.read_png(self.path("w.png"))
        self.assertEqual((again.width, again.height), (7, 3))
        self.assertEqual(again.pixels, image.pixels)

    def test_other_files_are_refused_by_name(self):
        with open(self.path("x.png"), "wb") as f:
            f.write(b"GIF89a")
        with self.assertRaisesRegex(ValueError, "x.png: not a PNG"):
            cs.read_png(self.path("x.png"))


class Layout(unittest.TestCase):
    def test_shrinking_takes_the_mean_of_each_block(self):
        image = cs.Image(4, 2)
        image.fill(0, 0, 2, 2, (100, 0, 0))
        image.fill(2, 0, 4, 1, (0, 200, 0))
        small = cs.shrink(image, 2, 1)
        self.assertEqual(list(small.pixels), [100, 0, 0, 0, 100, 0])

    def test_paste_clips_at_the_edges(self):
        canvas = cs.Image(3, 3)
        cs.Image.paste(canvas, cs.Image(2, 2, (9, 9, 9)), 2, -1)
        self.assertEqual(canvas.pixels[(0 * 3 + 2) * 3], 9)
        self.assertEqual(sum(canvas.pixels), 9 * 3)

    def test_a_sheet_holds_every_picture_with_a_caption_and_says_which_are_missing(self):
        red, blue = cs.Image(40, 20, (255, 0, 0)), cs.Image(40, 20, (0, 0, 255))
        sheet = cs.sheet([(red, "A"), (blue, "B"), (None, "C")], 2, (20, 10), 16, 1, "T")
        gap, top = 8, 16 + 21 + 12
        self.assertEqual((sheet.width, sheet.height), (gap + 2 * 28, top + 2 * (10 + 16 + gap)))

        def at(x, y):
            i = (y * sheet.width + x) * 3
            return tuple(sheet.pixels[i:i + 3])

        self.assertEqual(at(gap + 10, top + 5), (255, 0, 0))
        self.assertEqual(at(gap + 28 + 10, top + 5), (0, 0, 255))
        self.assertEqual(at(gap + 10, top + 26 + gap + 1), (50, 50, 56))
        caption = [at(x, y) for x in range(gap, gap + 20) for y in range(top + 10, top + 26)]
        self.assertIn((245, 245, 245), caption, "the first picture's caption is drawn under it")

    def test_every_glyph_fills_its_grid(self):
        self.assertTrue(all(len(g) == 35 and set(g) <= {"#", "."} for g in cs.GLYPHS.values()))
        for ch in "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789":
            self.assertIn(ch, cs.GLYPHS)
        self.assertEqual(len({cs.GLYPHS[ch] for ch in "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}), 36)


if __name__ == "__main__":
    unittest.main()
