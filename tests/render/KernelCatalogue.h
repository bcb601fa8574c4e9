// Every named compositing kernel behind one calling form, with its source depth, destination
// format, step and mask form: the seeded sweep and the kernel benchmarks walk this one list.
#pragma once

#include <win32/base.h>

#include <cstddef>
#include <cstdint>

namespace kernelcat {

struct Run {
  RECT rc;
  uint8_t* dst;
  const uint8_t* mask;
  const uint8_t* src;
  int ds, ms, ss;
  uint32_t c1, c2;
  int f, firstX, extra;
};

struct Kernel {
  const char* name;
  int depth;   // source bits per pixel
  int dstBpp;  // 4 colour, 2 grey, 1 reverse mask
  int step;    // 0 magnify, 1 same, n = 1/n
  bool mask;
  bool extra;
  void (*call)(const Run&);
};

extern const Kernel kKernels[];
extern const size_t kKernelCount;

}  // namespace kernelcat
