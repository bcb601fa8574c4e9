#!/usr/bin/env python3
"""Draws the program's icon (a manuscript page with a pen stroke) as PNG files:
resources/pkApp/icon_107.png (32 x 32, the window icon) and
resources/desktop/pk-max.png (64 x 64, the desktop entry's icon); and the
start-up picture resources/pkApp/bitmap_613.png (400 x 220: comic panels, the
program's name and a pen stroke; the version is written on it at run time).
Run it again after changing the drawing; the PNGs are checked in."""
import math
import os
import struct
import zlib


def draw(size):
    px = [[(0, 0, 0, 0)] * size for _ in range(size)]
    s = size / 32.0
    # The page: white with a dark frame and a light panel border inside.
    x0, y0, x1, y1 = int(6 * s), int(2 * s), int(26 * s), int(30 * s)
    for y in range(y0, y1):
        for x in range(x0, x1):
            edge = x in (x0, x1 - 1) or y in (y0, y1 - 1)
            px[y][x] = (40, 40, 48, 255) if edge else (255, 255, 255, 255)
    for y in range(int(5 * s), int(16 * s)):
        for x in range(int(9 * s), int(23 * s)):
            if x in (int(9 * s), int(23 * s) - 1) or y in (int(5 * s), int(16 * s) - 1):
                px[y][x] = (120, 120, 130, 255)
    # The pen stroke: a thick blue curve across the lower half.
    for i in range(400):
        t = i / 399.0
        cx = (9 + 14 * t) * s
        cy = (26 - 6 * math.sin(t * math.pi)) * s
        r = (0.6 + 1.4 * math.sin(t * math.pi)) * s
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if 0 <= x < size and 0 <= y < size and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    px[y][x] = (30, 80, 200, 255)
    return px


# Capital letters of 5 x 7 cells for the start-up picture's title.
LETTERS = {
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "K": ["#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}


def draw_splash():
    w, h = 400, 220
    paper, ink, frame = (250, 250, 246, 255), (30, 30, 36, 255), (70, 70, 80, 255)
    px = [[paper] * w for _ in range(h)]

    def box(x0, y0, x1, y1, colour, fill=None):
        for y in range(y0, y1):
            for x in range(x0, x1):
                if x in (x0, x1 - 1) or y in (y0, y1 - 1) or x in (x0 + 1, x1 - 2) or y in (y0 + 1, y1 - 2):
                    px[y][x] = colour
                elif fill:
                    px[y][x] = fill

    # Three panels of a manuscript page across the top.
    box(12, 12, 150, 92, frame, (236, 238, 244, 255))
    box(158, 12, 300, 92, frame, (236, 238, 244, 255))
    box(308, 12, 388, 92, frame, (236, 238, 244, 255))
    # The title in block letters, six pixels a cell.
    x = 60
    for ch in "PK MAX":
        for row, line in enumerate(LETTERS[ch]):
            for col, cell in enumerate(line):
                if cell == "#":
                    for dy in range(6):
                        for dx in range(6):
                            px[112 + row * 6 + dy][x + col * 6 + dx] = ink
        x += 6 * 6 + (0 if ch == " " else 12)
    # A pen stroke under the title, thick in the middle.
    for i in range(800):
        t = i / 799.0
        cx, cy = 40 + 320 * t, 180 - 10 * math.sin(t * math.pi * 2)
        r = 0.5 + 2.5 * math.sin(t * math.pi)
        for y in range(int(cy - r) - 1, int(cy + r) + 2):
            for x in range(int(cx - r) - 1, int(cx + r) + 2):
                if 0 <= x < w and 0 <= y < h and (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    px[y][x] = (30, 80, 200, 255)
    box(0, 0, w, h, frame)
    return px


def write_png(path, px):
    h, w = len(px), len(px[0])
    raw = b"".join(b"\0" + b"".join(struct.pack("BBBB", *p) for p in row) for row in px)

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
write_png(os.path.join(root, "resources/pkApp/icon_107.png"), draw(32))
write_png(os.path.join(root, "resources/desktop/pk-max.png"), draw(64))
write_png(os.path.join(root, "resources/pkApp/bitmap_613.png"), draw_splash())
