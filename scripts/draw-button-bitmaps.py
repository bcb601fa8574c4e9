#!/usr/bin/env python3
"""Draws the application's 28 flat-button pictures (16 x 16, magenta transparent)
used by page windows and palettes, as resources/pkApp/buttons.bits.

Run it again after changing a picture here; the output is checked in."""
import math
import os

N = 16
COLORS = {".": 0xFF00FF, "#": 0x202020, "w": 0xFFFFFF, "g": 0x808080, "b": 0x3060C0,
          "y": 0xE0C040, "r": 0xC03030, "l": 0xC0C0C0, "n": 0x40A040}


class Pic:
    def __init__(self):
        self.p = [["." for _ in range(N)] for _ in range(N)]

    def px(self, x, y, c):
        if 0 <= x < N and 0 <= y < N:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, edge, fill=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                if x in (x0, x1) or y in (y0, y1):
                    self.px(x, y, edge)
                elif fill:
                    self.px(x, y, fill)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0)) or 1
        for i in range(n + 1):
            self.px(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def circle(self, cx, cy, r, c, fill=None, a0=0, a1=360):
        if fill:
            for y in range(N):
                for x in range(N):
                    if (x - cx) ** 2 + (y - cy) ** 2 <= (r - 0.5) ** 2:
                        self.px(x, y, fill)
        for k in range(a0 * 2, a1 * 2):
            a = math.radians(k / 2)
            self.px(round(cx + r * math.cos(a)), round(cy - r * math.sin(a)), c)


def magnifier(sign):
    p = Pic()
    p.circle(6, 6, 4, "#", "w")
    p.line(9, 9, 14, 14, "#")
    p.line(10, 9, 14, 13, "#")
    p.line(4, 6, 8, 6, "#")
    if sign == "+":
        p.line(6, 4, 6, 8, "#")
    return p


def page_in_frame():
    p = Pic()
    p.rect(1, 1, 14, 14, "g")
    p.rect(4, 3, 11, 12, "#", "w")
    return p


def actual():
    p = Pic()
    p.rect(1, 2, 14, 13, "#", "w")
    for x in (4, 11):
        p.line(x, 5, x, 10, "#")
    p.px(7, 6, "#")
    p.px(7, 9, "#")
    return p


def printer():
    p = Pic()
    p.rect(4, 1, 11, 6, "#", "w")
    p.rect(1, 6, 14, 11, "#", "l")
    p.rect(4, 10, 11, 14, "#", "w")
    return p


def rotate(back=False):
    p = Pic()
    p.circle(8, 8, 5, "#", None, 30, 330)
    if back:
        p.line(1, 2, 1, 6, "b")
        p.line(1, 6, 5, 6, "b")
    else:
        p.line(12, 4, 14, 2, "#")
        p.line(12, 4, 14, 6, "#")
    return p


def flip(vertical):
    p = Pic()
    for i in range(5):
        a, b = 7 - i, 8 + i
        if vertical:
            p.line(2 + i, a - 1, 13 - i, a - 1, "b")
            p.line(2 + i, b + 1, 13 - i, b + 1, "l")
        else:
            p.line(a - 1, 2 + i, a - 1, 13 - i, "b")
            p.line(b + 1, 2 + i, b + 1, 13 - i, "l")
    if vertical:
        p.line(0, 7, 15, 7, "#")
    else:
        p.line(7, 0, 7, 15, "#")
    return p


def ruler_marks():
    p = Pic()
    p.rect(0, 0, 15, 4, "#", "y")
    p.rect(0, 0, 4, 15, "#", "y")
    for k in range(6, 15, 3):
        p.line(k, 1, k, 2, "#")
        p.line(1, k, 2, k, "#")
    return p


def checker():
    p = Pic()
    for y in range(1, 15):
        for x in range(1, 15):
            p.px(x, y, "w" if ((x - 1) // 3 + (y - 1) // 3) % 2 else "l")
    p.rect(1, 1, 14, 14, "#")
    return p


def ruler_control():
    p = Pic()
    p.line(1, 13, 13, 1, "#")
    p.rect(1, 11, 3, 13, "#", "r")
    p.rect(11, 1, 13, 3, "#", "r")
    p.rect(6, 6, 8, 8, "#", "w")
    return p


def page_image(whole):
    p = Pic()
    p.rect(2, 1, 12, 14, "#", "w")
    p.rect(4, 3, 10, 7, "g", "l")
    if whole:
        p.rect(4, 9, 10, 12, "g", "l")
    return p


def opacity():
    p = Pic()
    for x in range(1, 15):
        c = "#" if x > 10 else ("g" if x > 5 else "l")
        p.line(x, 3, x, 12, c)
    p.rect(0, 2, 15, 13, "#")
    return p


def magnet(mark=None):
    p = Pic()
    p.circle(7, 7, 5, "r", None, 0, 180)
    p.circle(7, 7, 4, "r", None, 0, 180)
    for x in (2, 3, 11, 12):
        p.line(x, 7, x, 10, "r")
    for x in (2, 3, 11, 12):
        p.px(x, 11, "l")
        p.px(x, 12, "l")
    if mark == "ruler":
        p.line(0, 15, 15, 15, "#")
    elif mark == "perspective":
        for x in (9, 12, 15):
            p.line(7, 14, x, 15, "b")
        p.line(7, 14, 0, 15, "b")
    elif mark == "radial":
        p.line(8, 15, 15, 13, "b")
        p.line(8, 15, 15, 15, "b")
        p.line(8, 15, 1, 13, "b")
    elif mark == "parallel":
        p.line(0, 13, 15, 13, "b")
        p.line(0, 15, 15, 15, "b")
    elif mark == "guide":
        p.line(0, 14, 15, 14, "n")
    elif mark == "grid":
        p.line(0, 14, 15, 14, "g")
        for x in (1, 5, 9, 13):
            p.line(x, 13, x, 15, "g")
    return p


def menu():
    p = Pic()
    for i in range(4):
        p.line(4 + i, 6 + i, 11 - i, 6 + i, "#")
    return p


def trash():
    p = Pic()
    p.line(2, 3, 13, 3, "#")
    p.rect(6, 1, 9, 3, "#")
    p.rect(3, 4, 12, 14, "#", "l")
    for x in (6, 9):
        p.line(x, 6, x, 12, "g")
    return p


def new_action():
    p = Pic()
    p.rect(3, 1, 12, 14, "#", "w")
    p.line(7, 4, 7, 10, "#")
    p.line(4, 7, 10, 7, "#")
    return p


def play():
    p = Pic()
    for i in range(6):
        p.line(4 + i, 2 + i, 4 + i, 13 - i, "n")
    return p


def stop():
    p = Pic()
    p.rect(3, 3, 12, 12, "#", "b")
    return p


def record():
    p = Pic()
    p.circle(7.5, 7.5, 5, "r", "r")
    return p


# Bitmap id and picture, in the order of the application's button table.
BUTTONS = [
    (197, magnifier("+")), (198, magnifier("-")), (267, page_in_frame()), (265, actual()),
    (266, printer()), (596, rotate()), (544, rotate(True)), (200, flip(False)), (199, flip(True)),
    (575, ruler_marks()), (576, checker()), (595, ruler_control()), (581, page_image(True)),
    (582, page_image(False)), (583, opacity()), (577, magnet()), (578, magnet("ruler")),
    (689, magnet("perspective")), (690, magnet("radial")), (691, magnet("parallel")),
    (580, magnet("guide")), (579, magnet("grid")), (219, menu()), (935, trash()), (936, new_action()),
    (933, play()), (932, stop()), (934, record()),
]

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "resources", "pkApp", "buttons.bits")
with open(out, "w") as f:
    f.write("# The application's flat-button pictures, drawn by scripts/draw-button-bitmaps.py.\n")
    f.write("LANGUAGE 1033\n")
    for number, pic in BUTTONS:
        f.write(f"BITMAP {number} {N} {N} 8\n")
        for ch, rgb in COLORS.items():
            f.write(f'COLOR "{ch}" 0x{rgb:06X}\n')
        for row in pic.p:
            f.write('"' + "".join(row) + '"\n')
