#!/usr/bin/env python3
"""Reference for the mosaic filter: the page's full-resolution ink reduced to one value
per cell with numpy (the mean of each a x a cell, remainder columns and rows dropped),
turned into grey with the fixed 8 x 8 noise, and compared with the pattern the program
stored, decoded by python3-pil, against the reference passed through PIL's own JPEG at the
same quality.

usage: mosaic_reference.py WIDTH HEIGHT CELL PAGE.raw PATTERN.jpg
PAGE.raw: WIDTH x HEIGHT bytes of ink (0 paper, 255 black), row after row. Exit 0 when
the pattern has the reduced size and every pixel lies within the JPEG's tolerance of the
reference, 3 when numpy or PIL is missing, 1 otherwise.
"""
import io
import sys

try:
    import numpy as np
    from PIL import Image
except ImportError:
    print("python3-numpy or python3-pil is not installed")
    sys.exit(3)

NOISE = np.array([
    [10, -4, 12, 4, 19, -2, 16, 7], [6, -14, 19, -16, -8, -15, 8, 7],
    [-3, 1, -10, -7, 7, 18, -8, -18], [-13, 2, -9, 15, -8, 6, 11, 13],
    [-7, 6, 10, 14, -18, -1, -14, -8], [1, -19, 4, 18, -7, -13, 7, 11],
    [-3, -8, -16, -5, -20, 2, -15, 9], [-10, 16, -6, 11, -11, 16, -5, 13]])
TOLERANCE = 1  # two encoders' rounding

w, h, a = (int(v) for v in sys.argv[1:4])
page = np.fromfile(sys.argv[4], dtype=np.uint8).reshape(h, w).astype(np.float64)
W, H = w // a, h // a
cells = page[:H * a, :W * a].reshape(H, a, W, a).mean(axis=(1, 3))
ink = np.rint(cells)
ys, xs = np.mgrid[0:H, 0:W]
expected = np.clip(NOISE[xs % 8, ys % 8] - ink + 255, 0, 255)

img = Image.open(sys.argv[5])
if img.mode != "L" or img.size != (W, H):
    print("pattern is %s %s, expected L %s" % (img.mode, img.size, (W, H)))
    sys.exit(1)
got = np.asarray(img, dtype=np.int32)
# The reference through the same lossy step: PIL's own baseline grey JPEG at
# quality 95, decoded again.
buffer = io.BytesIO()
Image.fromarray(expected.astype(np.uint8), "L").save(buffer, "JPEG", quality=95)
buffer.seek(0)
lossy = np.asarray(Image.open(buffer), dtype=np.int32)
worst = np.abs(got - lossy).max()
if worst > TOLERANCE:
    y, x = np.unravel_index(np.abs(got - lossy).argmax(), got.shape)
    print("cell (%d, %d): got %d, the reference's JPEG %d (before it %d)" % (x, y, got[y, x], lossy[y, x],
                                                                          expected[y, x]))
    sys.exit(1)
sys.exit(0)
