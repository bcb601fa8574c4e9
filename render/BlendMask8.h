// Kernels that add a 1-bit layer's area into the 8-bit reverse-area mask of a page image:
// every covered mask byte rises by the layer's increment (wrapping modulo 256), so the mask
// counts the reverse layers over a pixel. Reduced steps count a cell as covered when
// (255 x set pixels) >> log2(n x n) is not 0. The colour word is accepted and not used.
// The kernels are declared from KernelList.def.
#pragma once

#include "KernelList.h"
