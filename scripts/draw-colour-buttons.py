#!/usr/bin/env python3
"""Draws the pictures of the colour buttons that the line edit and dust dialogs
show (12 x 12, magenta transparent): black (519), transparent (520, a chequer of
white and grey) and white (521), each in a dark frame, as
resources/pkDialogs/colourbuttons.bits.

Run it again after changing a picture here; the output is checked in."""
import os

N = 12
COLORS = {".": 0xFF00FF, "#": 0x202020, "k": 0x000000, "w": 0xFFFFFF, "g": 0xC0C0C0}


def framed(inside):
    """A dark frame around the inner 10 x 10 pixels, inside(x, y) giving their colour."""
    rows = []
    for y in range(N):
        row = ""
        for x in range(N):
            edge = x in (0, N - 1) or y in (0, N - 1)
            row += "#" if edge else inside(x - 1, y - 1)
        rows.append(row)
    return rows


def black():
    return framed(lambda x, y: "k")


def white():
    return framed(lambda x, y: "w")


def transparent():
    # Squares of 3 x 3 starting white, then 2 wide, as the chequer of a
    # transparent layer reads at this size.
    def cell(x, y):
        col = (x % 5) >= 3
        row = (y % 5) >= 3
        return "g" if col != row else "w"
    return framed(cell)


PICTURES = [(519, black()), (520, transparent()), (521, white())]

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "..", "resources", "pkDialogs", "colourbuttons.bits")
with open(out, "w") as f:
    f.write("# The colour buttons' pictures (black, transparent, white), drawn by\n")
    f.write("# scripts/draw-colour-buttons.py (magenta is the key colour).\n")
    f.write("LANGUAGE 1033\n")
    for number, rows in PICTURES:
        f.write(f"BITMAP {number} {N} {N} 8\n")
        used = {c for row in rows for c in row} | {"."}
        for ch, rgb in COLORS.items():
            if ch in used:
                f.write(f'COLOR "{ch}" 0x{rgb:06X}\n')
        for row in rows:
            f.write('"' + row + '"\n')
