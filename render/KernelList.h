// Declarations of every compositing kernel, expanded from KernelList.def. The headers of
// each destination (BlendRgb32.h, BlendGray16.h, BlendMask8.h) describe the pixel formats
// and include this one.
#pragma once

#include "KernelForms.h"

#include <win32/base.h>

#include <cstdint>

namespace PKTOOL {

#define PK_KERNEL(Dst, Src, Step, Mask, Args) void PK_KNAME(Dst, Src, Step, Mask)(PK_KPARAMS(Mask, Args));
#include "KernelList.def"

}  // namespace PKTOOL
