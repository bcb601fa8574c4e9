/*
 * Builds a constant table by including KernelList.def under a local PK_KERNEL definition and hands
 * it out as a span. The lambda in a row unpacks a PKKernelRun into that kernel's own argument
 * list.
 */
#include "KernelCatalogue.h"

#include "KernelList.h"

namespace PKTOOL {

namespace {

constexpr int depthOf(PKKernelSource s) {
  switch (s) {
    case PKKernelSource::k1Bit:
    case PKKernelSource::k1BitSolid: return 1;
    case PKKernelSource::k2Bit: return 2;
    case PKKernelSource::k16Bit: return 16;
    case PKKernelSource::k24Bit: return 24;
    case PKKernelSource::k32Bit: return 32;
    // Plain, threshold and dither 8-bit kinds land here, so a new kind of another depth needs its
    // own case.
    default: return 8;
  }
}

constexpr int bytesOf(PKKernelDst d) {
  return d == PKKernelDst::kRgb32 ? 4 : d == PKKernelDst::kGray16 ? 2 : 1;
}

// The lambda captures nothing, so it converts to the plain function pointer in call.
#define PK_KERNEL(Dst, Src, Step, Mask, Args)                                                \
  {PK_KSTR(PK_KNAME(Dst, Src, Step, Mask)), PKKernelDst::k##Dst, PKKernelSource::k##Src,     \
   depthOf(PKKernelSource::k##Src), bytesOf(PKKernelDst::k##Dst), PK_KSTEP_##Step,           \
   PK_KMASK_##Mask, PK_KEXTRA_##Args,                                                        \
   [](const PKKernelRun& r) { PK_KNAME(Dst, Src, Step, Mask)(PK_KRUN(Mask, Args)); }},
constexpr PKKernelEntry kEntries[] = {
#include "KernelList.def"
};

}  // namespace

std::span<const PKKernelEntry> PKKernelCatalogue() { return kEntries; }

}  // namespace PKTOOL
