// At the end of a run, pk_bench names the vector paths its kernels took (kxKernelPath.h) on
// standard error, one line that scripts/bench.sh reads for each pair:
//   kernel paths: avx2 processor; Gaussian blur avx2; halving avx2
#include <cstdio>
#include <string>

#include "kxKernelPath.h"

namespace {

struct Report {
  ~Report() {
    const std::string ran = kxKernelPathsThatRan();
    std::fprintf(stderr, "kernel paths: %s processor, %s allowed%s%s\n", kxKernelPathName(kxProcessorKernelPath()),
                 kxKernelPathName(kxWidestKernelPath()), ran.empty() ? "" : "; ", ran.c_str());
  }
} gReport;

}  // namespace
