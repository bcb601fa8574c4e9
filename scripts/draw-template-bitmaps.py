#!/usr/bin/env python3
"""Draws the paper-template browser's pictures as resources/pkDialogs/templates.bits:
its tool bar strip (bitmap 421: ten images of 16 x 15) and the template pictures of
its list (417 user and 418 factory template at 32 x 32, 419 user and 416 factory
template at 16 x 16). Magenta is transparent.

Run it again after changing a picture here; the output is checked in."""
import os

PALETTE = {".": 0xFF00FF, "#": 0x202020, "w": 0xFFFFFF, "g": 0x808080, "b": 0x3060C0,
           "y": 0xE0C040, "r": 0xC03030, "l": 0xC0C0C0}


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.rows = [["."] * width for _ in range(height)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.rows[y][x] = c

    def box(self, x0, y0, x1, y1, edge, inside=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                on_edge = x in (x0, x1) or y in (y0, y1)
                if on_edge or inside:
                    self.dot(x, y, edge if on_edge else inside)

    def stroke(self, x0, y0, x1, y1, c):
        steps = max(abs(x1 - x0), abs(y1 - y0)) or 1
        for i in range(steps + 1):
            self.dot(round(x0 + (x1 - x0) * i / steps), round(y0 + (y1 - y0) * i / steps), c)

    def text(self, ident):
        out = [f"BITMAP {ident} {self.w} {self.h} 8"]
        out += [f'COLOR "{ch}" 0x{rgb:06X}' for ch, rgb in PALETTE.items()]
        out += ['"' + "".join(row) + '"' for row in self.rows]
        return "\n".join(out) + "\n"


def sheet(c, x, y, w, h, corner, tint):
    """A paper sheet with a folded corner; tint marks the library."""
    c.box(x, y, x + w, y + h, "#", "w")
    c.stroke(x + w - corner, y, x + w, y + corner, "#")
    c.box(x + 2, y + h - 2 - max(1, h // 6), x + w - 2, y + h - 2, tint, tint)


def folder(c, o, y=3):
    c.box(o + 1, y + 2, o + 13, y + 10, "#", "y")
    c.box(o + 1, y, o + 6, y + 2, "#", "y")


bar = Canvas(160, 15)
c = bar
# 1517 up, 1518 down: a folder with an arrow.
for o, up in ((0, True), (16, False)):
    folder(c, o, 4)
    tip = 1 if up else 13
    c.stroke(o + 12, 1, o + 12, 13, "b")
    c.stroke(o + 9, tip + (3 if up else -3), o + 12, tip, "b")
    c.stroke(o + 15, tip + (3 if up else -3), o + 12, tip, "b")
# 1519 settings: a sheet with a pencil.
sheet(c, 34, 1, 9, 12, 3, "l")
c.stroke(44, 3, 38, 11, "r")
c.stroke(45, 4, 39, 12, "r")
# 1520 new sheet: a sheet with a star.
sheet(c, 50, 2, 9, 12, 3, "l")
c.stroke(60, 0, 60, 6, "y")
c.stroke(57, 3, 63, 3, "y")
# 1521 new folder.
folder(c, 64, 3)
c.stroke(78, 0, 78, 6, "y")
c.stroke(75, 3, 79, 3, "y")
# 1522 delete: a red cross.
c.stroke(83, 3, 92, 12, "r")
c.stroke(92, 3, 83, 12, "r")
c.stroke(84, 3, 93, 12, "r")
c.stroke(93, 3, 84, 12, "r")
# 1523 icons, 1524 list, 1525 details.
for dx, dy in ((0, 0), (7, 0), (0, 7), (7, 7)):
    c.box(98 + dx, 1 + dy, 103 + dx, 6 + dy, "#", "b")
for row in range(4):
    c.box(114, 1 + 3 * row, 115, 2 + 3 * row, "b", "b")
    c.stroke(117, 1 + 3 * row, 125, 1 + 3 * row, "#")
for row in range(4):
    c.stroke(129, 1 + 3 * row, 142, 1 + 3 * row, "#")
    c.stroke(134, 1 + 3 * row, 134, 2 + 3 * row, "g")
# 1526 menu: a list with a drop arrow.
for row in range(3):
    c.stroke(145, 2 + 3 * row, 153, 2 + 3 * row, "#")
for k in range(3):
    c.stroke(150 + k, 11 + k, 156 - k, 11 + k, "#")

pictures = []
for ident, size, tint in ((417, 32, "b"), (418, 32, "r"), (419, 16, "b"), (416, 16, "r")):
    p = Canvas(size, size)
    m = size // 8
    sheet(p, 2 * m, m // 2, size - 4 * m, size - m - 1, 2 * m, tint)
    pictures.append(p.text(ident))

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "resources", "pkDialogs", "templates.bits")
with open(out, "w") as f:
    f.write("# The paper-template browser's pictures, drawn by scripts/draw-template-bitmaps.py.\n")
    f.write("LANGUAGE 1033\n")
    f.write(bar.text(421))
    for p in pictures:
        f.write("\n" + p)
