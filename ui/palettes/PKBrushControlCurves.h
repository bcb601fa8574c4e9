// The pressure and tilt curves the brush control dialog edits: held once for
// the program, so that every page of the dialog shows the same curve. The
// dialog loads them from the brush when it opens and writes them back on OK.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

class PKBrushControlCurves {
public:
  static constexpr int kMaxPoints = 8;
  struct Curve {
    POINT points[kMaxPoints] = {};
    int32_t count = 0;
  };

  // The curve of a drive source (pressure or tilt); null for other sources.
  static Curve* Get(uint32_t source);
  // Clears the curve's slots and takes at most eight points; other sources
  // are ignored.
  static void Set(uint32_t source, const POINT* points, int count);
  // Copies a curve into eight slots and a count (at most eight points).
  static void CopyOut(const Curve& curve, POINT* points, int32_t& count);
};

}  // namespace PKTOOL
