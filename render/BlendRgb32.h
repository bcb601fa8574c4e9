// Kernels that blend one block of a layer image into one block of the colour+coverage page
// buffer (4 bytes a pixel: blue, green, red, coverage; 255 = white / fully covered).
//
// Arguments, in order: the rectangle (right and bottom exclusive; destination pixels at
// magnify, source pixels otherwise), the destination pixel of the rectangle's first pixel,
// the reverse-mask byte of that pixel (OverMask forms), the source pixel (for 1-bit and 2-bit
// sources the byte holding it), the strides in bytes, the colour words (0xAARRGGBB read as
// bits 0-7 red, 8-15 green, 16-23 blue, 24-31 the opacity byte: opacity - 1, or 0 when the
// colour is not drawn), then the magnification factor f (2, 4, 8) and, for 1-bit and 2-bit
// sources, the x of the first source pixel. The kernels check no bounds: the caller keeps
// every byte they touch inside the locked blocks. Reduced steps (Half .. ThirtySecond = 1/2 ..
// 1/32) draw (bottom - top) / n rows; the source pointer advances n rows per row.
// The kernels are declared from KernelList.def.
#pragma once

#include "KernelList.h"
