#!/usr/bin/env python3
"""Draws the program's icon (a manuscript page with a pen stroke) as PNG files:
resources/pkApp/icon_107.png (32 x 32, the window icon) and
resources/desktop/pk-max.png (64 x 64, the desktop entry's icon).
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
