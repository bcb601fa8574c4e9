// Every compositing kernel of KernelList.def behind one calling form, with its destination,
// source, step and mask form: the block walker dispatches through it, and the seeded sweep
// and the kernel benchmarks walk it.
#pragma once

#include <win32/base.h>

#include <cstdint>
#include <span>

namespace PKTOOL {

enum class PKKernelDst { kRgb32, kGray16, kMask8 };

// In the order of the block walker's source kinds; the solid reverse-layer ink last.
enum class PKKernelSource {
  k1Bit, k2Bit, k8Bit, k8BitThreshold, k8BitDither, k16Bit, k24Bit, k32Bit, k1BitSolid
};

// The arguments of any kernel: the kernel reads the members its form names.
struct PKKernelRun {
  RECT rc;
  uint8_t* dst;
  const uint8_t* mask;
  const uint8_t* src;
  int ds, ms, ss;   // strides of dst, mask, src
  uint32_t c1, c2;  // main and sub colour words
  int f, firstX;    // magnification factor, x of the first source pixel
  int extra;        // threshold, alpha-mode flag or mask increment
};

struct PKKernelEntry {
  const char* name;
  PKKernelDst destination;
  PKKernelSource source;
  int depth;   // source bits per pixel
  int dstBpp;  // 4 colour, 2 grey, 1 reverse mask
  int step;    // 0 magnify, 1 same, n = 1/n
  bool mask;   // over the reverse mask
  bool extra;  // reads PKKernelRun::extra
  void (*call)(const PKKernelRun&);
};

std::span<const PKKernelEntry> PKKernelCatalogue();

}  // namespace PKTOOL
