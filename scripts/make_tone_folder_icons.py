#!/usr/bin/env python3
"""Draws the 19 tone-folder icons (30 x 30) as a text bitmap file for the
resource compiler: a folder in one of several colours, each carrying a small
mark of a screen tone (dots, lines, a gradation, ...). Background 0xFF00FF is
the mask colour.
    make_tone_folder_icons.py OUTPUT.bits
"""
import sys

FIRST_ID = 11100
EDGE = 30
COLOURS = [0xE8C060, 0x70A0E0, 0x80C080, 0xE08070, 0xB090D0, 0xA0A0A0, 0xE0A040,
           0x60C0C0, 0xD070A0, 0xC0C060]
MARKS = ["dots", "fine", "lines", "grad", "cross", "noise", "plain", "diamond", "square", "ring"]


def folder(colour):
    rows = [["."] * EDGE for _ in range(EDGE)]
    for y in range(6, 26):
        for x in range(2, 28):
            rows[y][x] = "f"
    for y in range(4, 6):
        for x in range(2, 13):
            rows[y][x] = "f"
    for x in range(2, 13):
        rows[4][x] = "#"
    for y in range(4, 26):
        rows[y][2] = "#"
        rows[y][27] = "#" if y >= 6 else rows[y][27]
    for x in range(12, 28):
        rows[6][x] = "#"
    for x in range(2, 28):
        rows[25][x] = "#"
    return rows


def mark(rows, kind):
    def put(x, y):
        if 9 <= x <= 24 and 10 <= y <= 22:
            rows[y][x] = "k"
    for y in range(10, 23):
        for x in range(9, 25):
            if kind == "dots" and x % 4 == 1 and y % 4 == 2:
                put(x, y)
            elif kind == "fine" and (x + y) % 3 == 0 and y % 3 == 1:
                put(x, y)
            elif kind == "lines" and y % 3 == 1:
                put(x, y)
            elif kind == "grad" and (x * 7 + y * 3) % 16 < (x - 9):
                put(x, y)
            elif kind == "cross" and (x % 5 == 1 or y % 5 == 1):
                put(x, y)
            elif kind == "noise" and (x * 37 + y * 91 + x * y) % 7 == 0:
                put(x, y)
            elif kind == "diamond" and abs(x - 16) + abs(y - 16) in (4, 5):
                put(x, y)
            elif kind == "square" and (x in (12, 21) or y in (12, 20)) and 12 <= x <= 21 and 12 <= y <= 20:
                put(x, y)
            elif kind == "ring" and 16 <= (x - 16) ** 2 + (y - 16) ** 2 <= 26:
                put(x, y)


def main():
    out = ["# The tone folders' icons (drawn by scripts/make_tone_folder_icons.py).", "LANGUAGE 1033"]
    for i in range(19):
        colour = COLOURS[i % len(COLOURS)]
        rows = folder(colour)
        mark(rows, MARKS[i % len(MARKS)] if i < 10 else MARKS[(i * 3) % len(MARKS)])
        if i >= 10:
            # The second set carries a white band along the bottom.
            for x in range(3, 27):
                rows[23][x] = "w"
        out.append(f"BITMAP {FIRST_ID + i} {EDGE} {EDGE} 8")
        out.append('COLOR "." 0xFF00FF')
        out.append('COLOR "#" 0x303030')
        out.append(f'COLOR "f" 0x{colour:06X}')
        out.append('COLOR "k" 0x202020')
        out.append('COLOR "w" 0xFFFFFF')
        out.extend('"' + "".join(r) + '"' for r in rows)
        out.append("")
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("\n".join(out))


if __name__ == "__main__":
    main()
