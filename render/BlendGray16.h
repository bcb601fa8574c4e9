// Kernels that blend one block of a layer image into one block of the grey+coverage page
// buffer (2 bytes a pixel: coverage, then grey; 255 = white / fully covered).
//
// Arguments as in BlendRgb32.h: rectangle, destination, [mask,] source, strides, colour
// words, then the magnification factor f and (1-bit and 2-bit sources) the x of the first
// source pixel, and last the threshold or the alpha-mode flag where the source has one. The
// grey of a colour is (R + 4 G + 2 B) / 7, truncating.
// The kernels are declared from KernelList.def.
#pragma once

#include "KernelList.h"
