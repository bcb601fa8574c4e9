#!/usr/bin/env python3
"""GIMP's Gaussian blur (plug-in-gauss, which runs gegl:gaussian-blur) of radius 10 on the B4
600-dpi 8-bit layer of bench/shapes/PixelFilterBench.cpp, through gimp-console: one run that
loads the layer and quits, one that loads it and blurs it `n` times; the blur's time is the
difference over n, the median of `rounds` such pairs, interleaved. Prints "blur_ms load_ms".

Usage: gimp_blur.py folder cpu [n rounds]
"""
import os
import statistics
import subprocess
import sys
import time

import cv2
import numpy as np

folder, cpu = sys.argv[1], sys.argv[2]
n = int(sys.argv[3]) if len(sys.argv) > 3 else 3
rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 3
W, H = 6071, 8598
png = os.path.join(os.path.abspath(folder), "grey.png")
if not os.path.exists(png):
    x = np.arange(W)[None, :]
    y = np.arange(H)[:, None]
    page = (110 + 90 * np.sin(x / 97.0) * np.cos(y / 131.0)).astype(np.uint8)
    for i in range(60):
        cv2.line(page, (200 + i * 90, 300), (5800 - i * 70, 8300), 255, 6)
    cv2.imwrite(png, page)


def run(blurs):
    script = ('(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE "%s" "%s")))'
              ' (layer (car (gimp-image-get-active-drawable image))))' % (png, png))
    script += " (plug-in-gauss RUN-NONINTERACTIVE image layer 10 10 0)" * blurs
    script += " (gimp-image-delete image)) (gimp-quit 0)"
    home = os.path.join(folder, "home")
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/.config", XDG_CACHE_HOME=home + "/.cache",
               GEGL_THREADS="1")
    t = time.monotonic()
    subprocess.run(["taskset", "-c", cpu, "gimp-console", "-i", "-d", "-f", "-b", script], env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.monotonic() - t


run(0)  # the first start of a home makes its folders
blur, load = [], []
for _ in range(rounds):
    a = run(0)
    b = run(n)
    load.append(a)
    blur.append((b - a) / n)
print("%.1f %.1f" % (statistics.median(blur) * 1000, statistics.median(load) * 1000))
