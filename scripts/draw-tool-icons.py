#!/usr/bin/env python3
"""Draws the tool palette's button pictures (one 16 x 16 bitmap per tool kind,
magenta transparent, numbered as the tool-kind table's icon column) as
resources/pkPalettes/toolicons.bits.

Each picture is a small glyph of its tool drawn from lines and boxes, with a
two-letter mark in a 3 x 5 pixel font where a glyph alone would be ambiguous.
Run it again after changing a picture here; the output is checked in."""
import os

W = H = 16
COLORS = {".": 0xFF00FF, "#": 0x202020, "w": 0xFFFFFF, "g": 0x808080, "b": 0x3060C0,
          "y": 0xE0C040, "r": 0xC03030, "n": 0x40A040}

FONT = {
    "A": ["###", "#.#", "###", "#.#", "#.#"], "B": ["##.", "#.#", "##.", "#.#", "##."],
    "C": ["###", "#..", "#..", "#..", "###"], "D": ["##.", "#.#", "#.#", "#.#", "##."],
    "E": ["###", "#..", "##.", "#..", "###"], "F": ["###", "#..", "##.", "#..", "#.."],
    "G": ["###", "#..", "#.#", "#.#", "###"], "H": ["#.#", "#.#", "###", "#.#", "#.#"],
    "I": ["###", ".#.", ".#.", ".#.", "###"], "J": ["..#", "..#", "..#", "#.#", "###"],
    "K": ["#.#", "#.#", "##.", "#.#", "#.#"], "L": ["#..", "#..", "#..", "#..", "###"],
    "M": ["#.#", "###", "###", "#.#", "#.#"], "N": ["##.", "#.#", "#.#", "#.#", "#.#"],
    "O": ["###", "#.#", "#.#", "#.#", "###"], "P": ["###", "#.#", "###", "#..", "#.."],
    "R": ["##.", "#.#", "##.", "#.#", "#.#"], "S": ["###", "#..", "###", "..#", "###"],
    "T": ["###", ".#.", ".#.", ".#.", ".#."], "V": ["#.#", "#.#", "#.#", "#.#", ".#."],
    "W": ["#.#", "#.#", "###", "###", "#.#"], "X": ["#.#", "#.#", ".#.", "#.#", "#.#"],
    "Z": ["###", "..#", ".#.", "#..", "###"],
}


class Picture:
    def __init__(self):
        self.img = [["." for _ in range(W)] for _ in range(H)]

    def px(self, x, y, c):
        if 0 <= x < W and 0 <= y < H:
            self.img[y][x] = c

    def line(self, x0, y0, x1, y1, c="#"):
        n = max(abs(x1 - x0), abs(y1 - y0)) or 1
        for i in range(n + 1):
            self.px(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def rect(self, x0, y0, x1, y1, edge="#", fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if x in (x0, x1) or y in (y0, y1):
                    self.px(x, y, edge)
                elif fill:
                    self.px(x, y, fill)

    def dashed(self, x0, y0, x1, y1):
        for x in range(x0, x1 + 1):
            for y in (y0, y1):
                if (x + y) % 2 == 0:
                    self.px(x, y, "#")
        for y in range(y0, y1 + 1):
            for x in (x0, x1):
                if (x + y) % 2 == 0:
                    self.px(x, y, "#")

    def ellipse(self, cx, cy, rx, ry, c="#", fill=None):
        for y in range(H):
            for x in range(W):
                d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
                if fill and d < 0.75:
                    self.px(x, y, fill)
                if 0.75 <= d <= 1.15:
                    self.px(x, y, c)

    def text(self, s, x, y, c="b"):
        for ch in s:
            for r, row in enumerate(FONT[ch]):
                for k, v in enumerate(row):
                    if v == "#":
                        self.px(x + k, y + r, c)
            x += 4


def pen(p, nib="#", body="y"):
    for i in range(9):
        p.line(4 + i, 11 - i, 6 + i, 13 - i, body)
    p.line(3, 12, 4, 13, nib)
    p.line(2, 14, 3, 13, nib)


def draw(kind_name):
    p = Picture()
    n = kind_name
    if n == "hand":
        p.rect(4, 7, 12, 13, "#", "w")
        for x in (5, 7, 9, 11):
            p.line(x, 2, x, 7)
        p.line(3, 6, 4, 8)
    elif n == "zoom":
        p.ellipse(6, 6, 4.5, 4.5, "#", "w")
        p.line(9, 9, 14, 14)
        p.line(10, 9, 14, 13)
    elif n == "rotate":
        p.ellipse(8, 8, 5.5, 5.5, "b")
        p.line(12, 2, 13, 5, "#")
        p.line(10, 5, 13, 5, "#")
    elif n == "selectRect":
        p.dashed(2, 3, 13, 12)
    elif n == "selectEllipse":
        for y in range(H):
            for x in range(W):
                d = ((x - 7.5) / 6) ** 2 + ((y - 7.5) / 5) ** 2
                if 0.8 <= d <= 1.2 and (x + y) % 2 == 0:
                    p.px(x, y, "#")
    elif n == "selectLasso":
        pts = [(3, 4), (8, 2), (13, 4), (12, 9), (7, 10), (5, 13)]
        for a, b in zip(pts, pts[1:]):
            p.line(*a, *b)
    elif n == "selectPolyline":
        pts = [(2, 3), (13, 2), (10, 8), (13, 13), (3, 12), (2, 3)]
        for a, b in zip(pts, pts[1:]):
            p.line(*a, *b)
    elif n == "selectMagicwand":
        p.line(2, 14, 10, 6, "#")
        p.line(3, 14, 11, 6, "#")
        for a, b, c, d in ((12, 1, 12, 5), (10, 3, 14, 3)):
            p.line(a, b, c, d, "y")
    elif n == "layermove":
        p.line(8, 1, 8, 14)
        p.line(1, 8, 14, 8)
        for dx, dy in ((0, -1), (0, 1), (-1, 0), (1, 0)):
            x, y = 8 + dx * 6, 8 + dy * 6
            p.line(x - dy - dx, y - dx - dy, x + dy - dx, y + dx - dy)
    elif n == "selectObject":
        p.line(3, 2, 3, 13)
        p.line(3, 2, 11, 10)
        p.line(3, 13, 6, 10)
        p.line(6, 10, 11, 10)
    elif n == "selectLayer":
        p.rect(2, 2, 10, 10, "#", "w")
        p.rect(5, 5, 13, 13, "b", "w")
    elif n == "shapeLine":
        p.line(2, 13, 13, 2)
    elif n == "shapeCurve":
        for x in range(2, 14):
            p.px(x, round(8 - 5 * ((x - 8) / 6) * (1 - ((x - 8) / 6) ** 2) * 2.5), "#")
    elif n == "shapePolyline":
        pts = [(2, 13), (5, 4), (10, 11), (13, 2)]
        for a, b in zip(pts, pts[1:]):
            p.line(*a, *b)
    elif n == "shapeRect":
        p.rect(2, 3, 13, 12)
    elif n == "shapeEllipse":
        p.ellipse(7.5, 7.5, 6.5, 5.5)
    elif n == "shapePolygon":
        pts = [(8, 1), (14, 6), (12, 14), (4, 14), (2, 6), (8, 1)]
        for a, b in zip(pts, pts[1:]):
            p.line(*a, *b)
    elif n == "pen":
        pen(p)
    elif n == "pencil":
        pen(p, "#", "n")
    elif n == "magic":
        pen(p, "#", "r")
    elif n == "eraser":
        p.rect(3, 7, 12, 12, "#", "w")
        p.rect(9, 7, 12, 12, "#", "b")
    elif n == "airbrush":
        p.rect(6, 6, 12, 13, "#", "g")
        p.line(8, 3, 8, 5)
        for x, y in ((2, 2), (4, 1), (3, 4), (1, 5), (5, 3)):
            p.px(x, y, "b")
    elif n == "custombrush":
        pen(p, "#", "b")
        p.text("C", 11, 10, "r")
    elif n == "fill":
        p.rect(3, 5, 10, 13, "#", "w")
        p.line(3, 5, 7, 1)
        p.line(10, 5, 13, 9, "b")
        p.line(13, 9, 13, 12, "b")
    elif n == "gradation":
        for x in range(2, 14):
            c = "#" if x < 6 else ("g" if x < 10 else "w")
            p.line(x, 3, x, 12, c)
        p.rect(1, 2, 14, 13)
    elif n == "framecut":
        p.rect(2, 2, 13, 13)
        p.line(2, 9, 13, 6, "r")
    elif n == "rulercut":
        p.rect(1, 5, 14, 10, "#", "y")
        for x in range(3, 14, 2):
            p.px(x, 6, "#")
        p.line(8, 1, 8, 14, "r")
    elif n == "text":
        p.text("A", 3, 5, "#")
        p.text("A", 4, 5, "#")
        p.line(11, 3, 11, 12, "b")
    elif n == "jointline":
        p.line(2, 13, 7, 8)
        p.line(9, 6, 13, 2)
        p.rect(6, 6, 9, 9, "r")
    elif n == "colorpick":
        p.line(2, 13, 9, 6, "#")
        p.rect(9, 2, 13, 6, "#", "b")
    elif n == "imagesmooth":
        p.text("SM", 1, 5)
    elif n == "dust":
        for x, y in ((3, 3), (9, 4), (5, 9), (12, 11), (7, 13), (12, 6)):
            p.px(x, y, "#")
            p.px(x + 1, y, "#")
        p.rect(1, 1, 14, 14, "g")
    elif n == "speed":
        for y in (4, 8, 12):
            p.line(2, y, 13, y, "b")
        p.line(10, 2, 14, 8, "#")
        p.line(14, 8, 10, 14, "#")
    elif n == "lineVolume":
        p.line(2, 13, 13, 2)
        p.line(3, 13, 13, 3)
        p.text("W", 1, 1, "r")
    elif n == "linePush":
        p.line(2, 13, 13, 2)
        p.line(6, 6, 10, 10, "r")
        p.line(10, 10, 12, 8, "r")
    elif n == "lineSmooth":
        for x in range(2, 14):
            p.px(x, round(8 + 3 * ((x - 8) / 6) ** 2 * (1 if x % 2 else -1)), "#")
        p.text("S", 11, 1, "r")
    return p


# Kind name and picture number, as the tool-kind table lists them.
ICONS = [("hand", 163), ("zoom", 167), ("rotate", 166), ("shapeLine", 164), ("shapeRect", 180),
         ("shapeEllipse", 181), ("shapePolygon", 184), ("shapePolyline", 182), ("shapeCurve", 183),
         ("selectRect", 174), ("selectEllipse", 175), ("selectPolyline", 177), ("selectLasso", 176),
         ("selectMagicwand", 178), ("pen", 165), ("pencil", 169), ("magic", 170), ("eraser", 171),
         ("airbrush", 172), ("custombrush", 881), ("lineVolume", 907), ("linePush", 655),
         ("lineSmooth", 688), ("layermove", 264), ("fill", 350), ("gradation", 653), ("framecut", 351),
         ("text", 179), ("jointline", 398), ("selectObject", 399), ("rulercut", 486), ("colorpick", 801),
         ("selectLayer", 897), ("imagesmooth", 844), ("dust", 842), ("speed", 1058)]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = os.path.join(here, "..", "resources", "pkPalettes", "toolicons.bits")
    lines = ["# The tool palette's button pictures, drawn by scripts/draw-tool-icons.py.", "LANGUAGE 1033"]
    for name, number in ICONS:
        p = draw(name)
        lines.append(f"# {name}")
        lines.append(f"BITMAP {number} {W} {H} 8")
        for ch, rgb in COLORS.items():
            lines.append(f'COLOR "{ch}" 0x{rgb:06X}')
        for row in p.img:
            lines.append('"' + "".join(row) + '"')
    with open(out, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
