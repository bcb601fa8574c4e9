#!/usr/bin/env python3
"""Outside judge for the line thinning: scikit-image's skeletonize.

Usage: skeleton_reference.py WIDTH HEIGHT IN.raw OUT.raw
IN holds WIDTH x HEIGHT bytes (non-zero = line); OUT receives the skeleton in
the same form (1 = skeleton). Exit status 3 when scikit-image is missing.
"""
import sys

try:
    import numpy as np
    from skimage.morphology import skeletonize
except ImportError:
    sys.exit(3)


def main():
    width, height = int(sys.argv[1]), int(sys.argv[2])
    image = np.fromfile(sys.argv[3], dtype=np.uint8).reshape(height, width) != 0
    skeletonize(image).astype(np.uint8).tofile(sys.argv[4])


if __name__ == "__main__":
    main()
