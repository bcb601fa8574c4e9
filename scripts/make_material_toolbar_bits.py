#!/usr/bin/env python3
"""Draws the material palette's pictures: the tool-bar strip (bitmap 630,
fourteen 16 x 15 pictures in the order of the bar's buttons: paste, back,
forward, icon view, details view, settings, register, new folder, delete,
tree, upload, download, latest, menu) and the 16 x 16 tree pictures of the
boxes (741), the exchange lists (742) and the received folder (743).
Background 0xFF00FF is the transparent colour. Shares the tone bar's drawing.
    make_material_toolbar_bits.py OUTPUT.bits
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_tone_toolbar_bits as tone  # noqa: E402

W, H = 16, 15
T = tone.PICTURES

UPLOAD = ["................", ".......b........", "......bbb.......", ".....bbbbb......", "....bbbbbbb.....",
          ".......b........", ".......b........", ".......b........", "................", "..###########...",
          "..#wwwwwwwww#...", "..#wwwwwwwww#...", "..###########...", "................", "................"]
DOWNLOAD = ["................", ".......b........", ".......b........", ".......b........", "....bbbbbbb.....",
            ".....bbbbb......", "......bbb.......", ".......b........", "................", "..###########...",
            "..#wwwwwwwww#...", "..#wwwwwwwww#...", "..###########...", "................", "................"]
LATEST = ["................", ".....bbbbb......", "....b.....b.....", "...b.......b....", "...b.......b.bbb",
          "...b........bb..", "...b.......b.b..", "................", "..b.b.......b...", "..bb........b...",
          ".bbb.b.......b..", "....b.......b...", ".....b.....b....", "......bbbbb.....", "................"]
STRIP = [T[0], T[2], T[3], T[4], T[5], T[6], T[7], T[8], T[9], T[10], UPLOAD, DOWNLOAD, LATEST, T[14]]

BOX = ["................", "................", "..############..", "..#wwwwwwwwww#..", "..#wwwwwwwwww#..",
       ".##############.", ".#yyyyyyyyyyyy#.", ".#yyyy####yyyy#.", ".#yyyyyyyyyyyy#.", ".#yyyyyyyyyyyy#.",
       ".#yyyyyyyyyyyy#.", ".#yyyyyyyyyyyy#.", ".##############.", "................", "................",
       "................"]
LIST = ["................", ".##############.", ".#wwwwwwwwwwww#.", ".#w####w#####w#.", ".#wwwwwwwwwwww#.",
        ".#w####w#####w#.", ".#wwwwwwwwwwww#.", ".#w####w#####w#.", ".#wwwwwwwwwwww#.", ".#w####w#####w#.",
        ".#wwwwwwwwwwww#.", ".##############.", "................", "................", "................",
        "................"]
RECEIVED = ["................", "......b.........", "......b.........", "....bbbbb.......", ".....bbb........",
            ".####.b.........", "#yyyy#..........", "#yyyyy#######...", "#yyyyyyyyyyy#...", "#yyyyyyyyyyy#...",
            "#yyyyyyyyyyy#...", "#yyyyyyyyyyy#...", "#############...", "................", "................",
            "................"]


def bitmap(number, pictures, height):
    out = [f"BITMAP {number} {W * len(pictures)} {height} 8"]
    for key, colour in tone.COLOURS.items():
        out.append(f'COLOR "{key}" 0x{colour:06X}')
    for y in range(height):
        row = ""
        for p in pictures:
            assert len(p[y]) == W, (number, y)
            row += p[y]
        out.append(f'"{row}"')
    return out


def main():
    out = ["# The material palette's pictures (scripts/make_material_toolbar_bits.py).", "LANGUAGE 1033"]
    out += bitmap(630, STRIP, H)
    out += bitmap(741, [BOX], 16)
    out += bitmap(742, [LIST], 16)
    out += bitmap(743, [RECEIVED], 16)
    with open(sys.argv[1], "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
