#!/usr/bin/env python3
"""Reference for the distortion filters: the same inverse mapping written again with
numpy, the pixels picked by scipy.ndimage.map_coordinates (nearest, 0 outside), and the
result compared with what the program wrote.

usage: fp_map_reference.py KIND P1 P2 P3 WIDTH HEIGHT LEFT TOP RIGHT BOTTOM IN.raw OUT.raw
KIND: spiral (twist, pull as 16.16), wave (direction, amplitude, count as 16.16),
polar (mode). Images are 8-bit, row after row. Exit 0 when every pixel agrees, 3 when
scipy is missing, 1 otherwise.
"""
import sys

import numpy as np

try:
    from scipy.ndimage import map_coordinates
except ImportError:
    print("python3-scipy is not installed")
    sys.exit(3)

kind = sys.argv[1]
p = [int(v) for v in sys.argv[2:5]]
w, h, left, top, right, bottom = (int(v) for v in sys.argv[5:11])
src = np.fromfile(sys.argv[11], dtype=np.uint8).reshape(h, w)
got = np.fromfile(sys.argv[12], dtype=np.uint8).reshape(h, w)

I = np.arange(65536, dtype=np.float64)
S = np.trunc(np.sin(I / 65536 * 6.283184) * 65536 + 0.5).astype(np.int64)
K = np.arange(32768, dtype=np.float64)
ATAN = np.trunc(np.arctan(K / 32767) * 0.15915497620314795 * 65536 + 0.5).astype(np.int64)


def sin(i):
    return S[np.asarray(i, dtype=np.int64) & 0xFFFF]


def atan2(x, y):
    ax, ay = np.abs(x), np.abs(y)
    out = np.full(x.shape, 8192, dtype=np.int64)
    lo = ay < ax
    hi = ay > ax
    out[lo] = ATAN[(ay[lo] * 32768) // ax[lo]]
    out[hi] = 16384 - ATAN[(ax[hi] * 32768) // ay[hi]]
    out = np.where(x < 0, 32768 - out, out)
    return np.where(y < 0, 65536 - out, out)


def isqrt(v):
    r = np.floor(np.sqrt(v.astype(np.float64))).astype(np.int64)
    r -= (r * r > v)
    r += ((r + 1) * (r + 1) <= v)
    return r


cx, cy = (left + right) / 2, (top + bottom) / 2
hw, hh = (right - left) / 2, (bottom - top) / 2
cols = np.arange(left, right)
rows = np.arange(top, bottom)
xt = np.clip(np.trunc((cols - cx) / hw * 32768), -32768, 32767).astype(np.int64)
yt = np.clip(np.trunc((rows - cy) / hh * 32768), -32768, 32767).astype(np.int64)
k = np.arange(-32768, 32769, dtype=np.float64)
xinv = np.trunc(np.clip((cx + hw * k / 32768) * 65536, left * 65536, (right - 1) * 65536)).astype(np.int64)
yinv = np.trunc(np.clip((cy + hh * k / 32768) * 65536, top * 65536, (bottom - 1) * 65536)).astype(np.int64)


def column(u):
    return (xinv[u + 32768] + 32768) >> 16


def row(v):
    return (yinv[v + 32768] + 32768) >> 16


a, b = np.meshgrid(xt, yt)
valid = np.ones(a.shape, dtype=bool)
if kind == "spiral":
    twist, pull = p[0], p[1]
    n = 32768 - np.arange(65536)
    d = np.where(n > 0, np.power(np.maximum(n, 0) / 32767, pull / 65536), 0.0)
    t = np.trunc(d * twist / 360).astype(np.int64)
    e = -np.fmod(t, 65536)
    tsin, tcos = sin(e) >> 2, sin(e + 16384) >> 2
    r = isqrt(a * a + b * b)
    xs = (a * tcos[r] - b * tsin[r]) >> 14
    ys = (b * tcos[r] + a * tsin[r]) >> 14
    valid = (xs >= -32768) & (xs <= 32767) & (ys >= -32768) & (ys <= 32767)
elif kind == "wave":
    direction, amplitude, count = p
    theta = int(direction / 360)
    cos1, msin, cos2, s = (int(sin(16384 - theta)) >> 4, int(sin(-theta)) >> 4,
                           int(sin(theta + 16384)) >> 4, int(sin(theta)) >> 4)
    P = 65535 / (count / 65536)
    A = amplitude * 1.52587890625e-7
    i = np.arange(131072, dtype=np.float64)
    kk = np.trunc(i / P)
    phase = np.trunc((i - kk * P) / P * 131072).astype(np.int64)
    table = np.trunc(sin(phase) * A * 4096).astype(np.int64)
    v = (a * msin + b * cos1) >> 12
    u = (table[np.mod(v - 65536, 131072)] + a * cos1 - b * msin) >> 12
    xs = (cos2 * u - s * v) >> 12
    ys = (s * u + cos2 * v) >> 12
    valid = (xs >= -32768) & (xs <= 32767) & (ys >= -32768) & (ys <= 32767)
elif kind == "polar":
    mode = p[0]
    r2 = 2 * isqrt(a * a + b * b)
    th = atan2(a, b)
    if mode == 0:
        xs = ((-16384 - th) & 0xFFFF) - 32768
        ys = np.minimum(r2, 65535) - 32768
    elif mode == 1:
        rho = b + 32768
        xs = ((sin(32768 - a) >> 1) * rho) >> 16
        ys = ((sin(16384 - a) >> 1) * rho) >> 16
    else:
        valid = r2 <= 65535
        sr = np.where(valid, 65535 - r2, 0)
        xs = ((sin(th + 16384) >> 1) * sr) >> 16
        ys = ((sin(th) >> 1) * sr) >> 16
else:
    sys.exit("unknown kind " + kind)

xs = np.where(valid, xs, 0)
ys = np.where(valid, ys, 0)
src_cols = column(xs)
src_rows = row(ys)
picked = map_coordinates(src, [src_rows.ravel(), src_cols.ravel()], order=0, mode="constant", cval=0)
picked = np.where(valid.ravel(), picked, 0).reshape(a.shape)
expected = src.copy()
expected[top:bottom, left:right] = picked
bad = np.count_nonzero(expected != got)
print(f"{kind}: {bad} of {w * h} pixels differ")
sys.exit(0 if bad == 0 else 1)
