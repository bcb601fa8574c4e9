#!/usr/bin/env python3
"""Draws the main tool bar's button strip (bitmap 909: 23 images of 16 x 15,
the third one 14 wide, magenta transparent) as resources/pkApp/toolbar.bits.

Run it again after changing a picture here; the output is checked in."""
import os

W, H = 368, 15
img = [["." for _ in range(W)] for _ in range(H)]
COLORS = {".": 0xFF00FF, "#": 0x202020, "w": 0xFFFFFF, "g": 0x808080, "b": 0x3060C0,
          "y": 0xE0C040, "r": 0xC03030, "l": 0xC0C0C0, "n": 0x40A040}


def px(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        img[y][x] = c


def rect(x0, y0, x1, y1, edge, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            border = x in (x0, x1) or y in (y0, y1)
            if border:
                px(x, y, edge)
            elif fill:
                px(x, y, fill)


def line(x0, y0, x1, y1, c):
    n = max(abs(x1 - x0), abs(y1 - y0)) or 1
    for i in range(n + 1):
        px(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)


def page(o):
    rect(o + 3, 1, o + 12, 13, "#", "w")
    line(o + 9, 1, o + 12, 4, "#")


def story(o):
    rect(o + 5, 1, o + 13, 11, "#", "w")
    rect(o + 2, 3, o + 10, 13, "#", "w")


def folder(o):
    rect(o + 1, 4, o + 12, 12, "#", "y")
    rect(o + 1, 2, o + 5, 4, "#", "y")


def disk(o, second=False):
    rect(o + 2, 2, o + 13, 13, "#", "b")
    rect(o + 4, 2, o + 11, 6, "#", "w")
    rect(o + 5, 9, o + 10, 13, "#", "l")
    if second:
        rect(o + 0, 0, o + 3, 3, "#", "b")


def scissors(o):
    line(o + 4, 1, o + 10, 9, "#")
    line(o + 11, 1, o + 5, 9, "#")
    rect(o + 2, 9, o + 6, 13, "#")
    rect(o + 9, 9, o + 13, 13, "#")


def copy(o):
    rect(o + 2, 1, o + 9, 9, "#", "w")
    rect(o + 6, 5, o + 13, 13, "#", "w")


def paste(o):
    rect(o + 2, 2, o + 11, 13, "#", "y")
    rect(o + 5, 1, o + 8, 3, "#", "l")
    rect(o + 7, 6, o + 13, 13, "#", "w")


def clear(o):
    line(o + 3, 3, o + 12, 12, "r")
    line(o + 12, 3, o + 3, 12, "r")
    line(o + 4, 3, o + 13, 12, "r")
    line(o + 13, 3, o + 4, 12, "r")


def arrow(o, left):
    for i in range(5):
        y0, y1 = 7 - i, 7 + i
        x = o + 2 + i if left else o + 13 - i
        line(x, y0, x, y1, "n")
    xs = range(o + 7, o + 14) if left else range(o + 2, o + 9)
    for x in xs:
        for y in (6, 7, 8):
            px(x, y, "n")


def printer(o):
    rect(o + 4, 1, o + 11, 5, "#", "w")
    rect(o + 1, 5, o + 14, 10, "#", "l")
    rect(o + 4, 9, o + 11, 13, "#", "w")


def palette(o, mark):
    rect(o + 1, 1, o + 14, 13, "#", "l")
    rect(o + 1, 1, o + 14, 3, "#", "b")
    for y, row in enumerate(mark):
        for x, ch in enumerate(row):
            if ch == "#":
                px(o + 4 + x, 5 + y, "#")


MARKS = {
    "tool": ["..##..", ".####.", "..##..", "..##..", "..##..", "..##.."],
    "option": ["######", "......", "######", "......", "######", "......"],
    "layer": ["######", "#....#", "######", "#....#", "######", "......"],
    "navigator": ["######", "#.##.#", "#.##.#", "#....#", "######", "......"],
    "tone": ["#.#.#.", ".#.#.#", "#.#.#.", ".#.#.#", "#.#.#.", "......"],
    "property": ["#.####", "......", "#.####", "......", "#.####", "......"],
    "history": [".####.", "#..#.#", "#..#.#", "#.##.#", ".####.", "......"],
    "grey": ["######", "##.#.#", "#.#...", "##....", "#.....", "......"],
    "material": ["######", "#.#..#", "######", "#..#.#", "######", "......"],
    "custom": ["##..##", "##..##", "......", "##..##", "##..##", "......"],
    "action": ["#.....", "###...", "#####.", "###...", "#.....", "......"],
}

page(0)
story(16)
folder(32)
disk(48)
disk(64, True)
scissors(80)
copy(96)
paste(112)
clear(128)
arrow(144, True)
arrow(160, False)
printer(176)
for i, name in enumerate(["tool", "option", "layer", "navigator", "tone", "property", "history", "grey",
                          "material", "custom", "action"]):
    palette(192 + 16 * i, MARKS[name])

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "resources", "pkApp", "toolbar.bits")
with open(out, "w") as f:
    f.write("# The main tool bar's button strip, drawn by scripts/draw-toolbar-bitmap.py.\n")
    f.write("LANGUAGE 1033\n")
    f.write(f"BITMAP 909 {W} {H} 8\n")
    for ch, rgb in COLORS.items():
        f.write(f'COLOR "{ch}" 0x{rgb:06X}\n')
    for row in img:
        f.write('"' + "".join(row) + '"\n')
