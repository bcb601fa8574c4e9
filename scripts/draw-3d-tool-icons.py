#!/usr/bin/env python3
"""Draws the tool-button pictures of the 3D layer page (16 x 16, magenta is
clear) into resources/pk3DLayers/bitmap_<id>.png, the button's own id:
import, delete, reset view, save, undo, redo and the four-plane view.
Run again after changing a picture here; the PNG files are checked in."""
import os
import struct
import zlib

SIZE = 16
CLEAR = (255, 0, 255)
INK = (32, 32, 32)
RED = (200, 30, 30)
GREEN = (30, 150, 50)
BLUE = (40, 70, 160)
YELLOW = (230, 190, 60)
WHITE = (255, 255, 255)


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def put(img, x, y, c):
    if 0 <= x < SIZE and 0 <= y < SIZE:
        img[y][x] = c


def rect(img, x0, y0, x1, y1, c, fill=None):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (y0, y1)
            if edge:
                put(img, x, y, c)
            elif fill:
                put(img, x, y, fill)


def line(img, x0, y0, x1, y1, c, width=1):
    n = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(n + 1):
        x = round(x0 + (x1 - x0) * i / n)
        y = round(y0 + (y1 - y0) * i / n)
        for dx in range(width):
            for dy in range(width):
                put(img, x + dx, y + dy, c)


def arrow(img, left, c):
    # A bent arrow: a hook over the top, the head pointing left or right.
    for x in range(4, 12):
        put(img, x, 5, c)
        put(img, x, 6, c)
    for y in range(5, 12):
        put(img, 11 if left else 4, y, c)
        put(img, 12 if left else 3, y, c)
    tip = 1 if left else 14
    step = 1 if left else -1
    for i in range(4):
        for y in range(5 - i, 7 + i):
            put(img, tip + step * i, y, c)


def import_picture():
    img = blank()
    rect(img, 1, 5, 14, 13, INK, YELLOW)
    rect(img, 1, 3, 6, 5, INK, YELLOW)
    line(img, 8, 1, 8, 9, BLUE, 2)
    for i in range(4):
        line(img, 8 - i, 6 + i, 9 + i, 6 + i, BLUE)
    return img


def delete_picture():
    img = blank()
    line(img, 3, 3, 12, 12, RED, 2)
    line(img, 12, 3, 3, 12, RED, 2)
    return img


def reset_picture():
    # The camera looking ahead, set back: a box with a lens and a return mark.
    img = blank()
    rect(img, 2, 6, 10, 13, INK, (200, 200, 200))
    rect(img, 10, 8, 14, 11, INK, (200, 200, 200))
    rect(img, 4, 3, 7, 6, INK, (200, 200, 200))
    return img


def save_picture():
    img = blank()
    rect(img, 2, 2, 13, 13, INK, BLUE)
    rect(img, 4, 2, 11, 6, INK, WHITE)
    rect(img, 5, 9, 10, 13, INK, (200, 200, 200))
    return img


def undo_picture():
    img = blank()
    arrow(img, True, GREEN)
    return img


def redo_picture():
    img = blank()
    arrow(img, False, GREEN)
    return img


def four_plane_picture():
    img = blank()
    for x0, y0 in ((1, 1), (8, 1), (1, 8), (8, 8)):
        rect(img, x0, y0, x0 + 6, y0 + 6, INK, WHITE)
    line(img, 9, 12, 13, 9, BLUE)
    return img


def write_png(path, img):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in img)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


PICTURES = {1583: import_picture, 1584: delete_picture, 1585: reset_picture, 1586: save_picture,
            1588: undo_picture, 1589: redo_picture, 1590: four_plane_picture}

if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "pk3DLayers")
    for ident, draw in PICTURES.items():
        write_png(os.path.join(folder, f"bitmap_{ident}.png"), draw())
