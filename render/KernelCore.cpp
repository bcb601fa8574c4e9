/*
 * Holds the process-wide walker switch and the per-thread cell marks and level-cell flag. makeArgs
 * copies the per-thread values into Args, so a scope must be open on the same thread when makeArgs
 * runs; ending it later leaves that Args unchanged.
 */
#include "KernelCore.h"

#include "PKKernelSwitch.h"

#include <atomic>

namespace PKTOOL {

namespace {
std::atomic<bool> gSpecialised{true};
}

void PKSetSpecialisedKernels(bool on) { gSpecialised.store(on, std::memory_order_relaxed); }
bool PKSpecialisedKernels() { return gSpecialised.load(std::memory_order_relaxed); }

namespace kernel {

CellMarks& cellMarks() {
  thread_local CellMarks marks;
  return marks;
}

bool& levelCellsFlag() {
  thread_local bool flag = false;
  return flag;
}

bool specialised() { return gSpecialised.load(std::memory_order_relaxed); }

Args makeArgs(const RECT& rc, uint8_t* dst, const uint8_t* mask, const uint8_t* src,
              int dstStride, int maskStride, int srcStride) {
  Args k{};
  k.x0 = rc.left; k.y0 = rc.top; k.x1 = rc.right; k.y1 = rc.bottom;
  k.dst = dst; k.mask = mask; k.src = src;
  k.dstStride = dstStride; k.maskStride = maskStride; k.srcStride = srcStride;
  k.f = 1;
  k.firstX = rc.left;
  k.cols = cellMarks().cols;
  // Row marks count only together with column marks; rows set without cols are dropped.
  k.rows = k.cols ? cellMarks().rows : nullptr;
  k.levelCells = levelCellsFlag();
  return k;
}

}  // namespace kernel
}  // namespace PKTOOL
