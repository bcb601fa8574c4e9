#include "PKRasterV3BlendOps.h"

#include "KernelList.h"

namespace PKTOOL {

// Method 1 appends the threshold to the density kernel's arguments, method 2 takes the
// dither kernel with the same arguments; every other method keeps the density kernel.
#define PK_KERNEL(Dst, Src, Step, Mask, Args)                                                  \
  PK_KDENSITY(Src, void PKRasterV3BlendOps::PK_KNAME(Dst, Src, Step, Mask)(                  \
                       PK_KPARAMS(Mask, Args)) {                                             \
    if (m_method == 1)                                                                       \
      PKTOOL::PK_KNAME(Dst, 8BitThreshold, Step, Mask)(PK_KNAMES(Mask, Args), m_threshold);  \
    else if (m_method == 2)                                                                  \
      PKTOOL::PK_KNAME(Dst, 8BitDither, Step, Mask)(PK_KNAMES(Mask, Args));                  \
    else                                                                                     \
      PKTOOL::PK_KNAME(Dst, Src, Step, Mask)(PK_KNAMES(Mask, Args));                         \
  })
#include "KernelList.def"

}  // namespace PKTOOL
