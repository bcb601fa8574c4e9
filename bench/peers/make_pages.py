#!/usr/bin/env python3
"""Writes the 10-layer B4 600-dpi page of the page benchmarks (bench/BenchPage.h) for the peer
programs: each layer as an RGBA PNG of its own area (the same pixels: 1-bit line art black, the
8-bit layers black at the layer's density, the 2-bit tones black, white or clear), an OpenRaster
file of them (for Krita and MyPaint) and a GIMP script that loads them as layers and saves an XCF
(GIMP 2.10 on Debian opens no OpenRaster).

Usage: make_pages.py folder
"""
import os
import sys
import zipfile

import numpy as np
from PIL import Image

W, H, LAYERS = 6071, 8598, 10


def depth_of(k):
    return 1 if k < 4 else 8 if k < 7 else 2


def area_of(k):
    if k < 4:
        return 0, 0, W, H
    band = k - 4
    col, row = band & 1, band >> 1
    return col * W // 2 + 40, row * H // 3 + 40, (col + 1) * W // 2 - 40, (row + 1) * H // 3 - 40


def layer(k):
    """The layer's area and its RGBA pixels there."""
    left, top, right, bottom = area_of(k)
    y, x = np.mgrid[top:bottom, left:right].astype(np.int64)
    rgba = np.zeros((bottom - top, right - left, 4), np.uint8)
    if k < 4:
        ink = (((x + 3 * y + 17 * k) % 64) < 3) | (((y + 11 * k) % 97) < 2)
        rgba[..., 3] = np.where(ink, 255, 0)
    elif k < 7:
        rgba[..., 3] = ((x >> 3) + (y >> 4) + k * 40) & 0xFF
    else:
        black = ((x & 7) < 3) & ((y & 7) < 3)
        white = ~black & (((x + y) & 255) < 16)
        rgba[white] = (255, 255, 255, 255)
        rgba[black, 3] = 255
    return (left, top, right, bottom), rgba


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    stack = []
    for k in range(LAYERS):
        (left, top, right, bottom), rgba = layer(k)
        name = "layer%d.png" % k
        Image.fromarray(rgba, "RGBA").save(os.path.join(out, name), compress_level=1)
        stack.append((k, left, top, name))
        print("layer %d written" % k, flush=True)
    # OpenRaster: the top layer first in the stack.
    xml = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<image version="0.0.3" w="%d" h="%d" xres="600" yres="600">' % (W, H), "<stack>"]
    for k, left, top, name in reversed(stack):
        xml.append('<layer name="layer%d" src="data/%s" x="%d" y="%d" opacity="1.0" visibility="visible"/>'
                   % (k, name, left, top))
    xml.append('<layer name="paper" src="data/paper.png" x="0" y="0" opacity="1.0" visibility="visible"/>')
    xml += ["</stack>", "</image>"]
    paper = os.path.join(out, "paper.png")
    Image.new("RGB", (W, H), (255, 255, 255)).save(paper, compress_level=1)
    thumb = os.path.join(out, "thumb.png")
    Image.new("RGB", (180, 256), (255, 255, 255)).save(thumb)
    with zipfile.ZipFile(os.path.join(out, "page.ora"), "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype"), "image/openraster", compress_type=zipfile.ZIP_STORED)
        z.writestr("stack.xml", "\n".join(xml), compress_type=zipfile.ZIP_DEFLATED)
        for _, _, _, name in stack + [(0, 0, 0, "paper.png")]:
            z.write(os.path.join(out, name), "data/" + name, compress_type=zipfile.ZIP_STORED)
        z.write(thumb, "Thumbnails/thumbnail.png", compress_type=zipfile.ZIP_STORED)
        z.write(paper, "mergedimage.png", compress_type=zipfile.ZIP_STORED)
    # GIMP: a white background, then the layers bottom first at their places; saved as XCF
    # and as a layered PSD.
    lines = ['(let* ((image (car (gimp-image-new %d %d RGB)))' % (W, H),
             '       (paper (car (gimp-layer-new image %d %d RGBA-IMAGE "paper" 100 LAYER-MODE-NORMAL))))' % (W, H),
             '  (gimp-image-insert-layer image paper 0 0)',
             '  (gimp-drawable-fill paper FILL-WHITE)',
             '  (gimp-image-set-resolution image 600 600)']
    for k, left, top, name in stack:
        lines.append('  (let ((l (car (gimp-file-load-layer RUN-NONINTERACTIVE image "%s"))))'
                     % os.path.join(os.path.abspath(out), name))
        lines.append('    (gimp-image-insert-layer image l 0 0) (gimp-layer-set-offsets l %d %d))' % (left, top))
    xcf = os.path.join(os.path.abspath(out), "page.xcf")
    lines.append('  (gimp-xcf-save RUN-NONINTERACTIVE image (car (gimp-image-get-active-drawable image)) "%s" "%s")'
                 % (xcf, xcf))
    lines.append('  (gimp-image-delete image))')
    lines.append('(gimp-quit 0)')
    with open(os.path.join(out, "make-xcf.scm"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
