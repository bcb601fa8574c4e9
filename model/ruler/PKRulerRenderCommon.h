// What the renders of the ruler-family layers share: the progress display of
// a long render, and a curve ruler sampled into points.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxPoint.h"

class KxProgressBar;

namespace PKTOOL {

class PKRulerObject;

// A progress display of steps steps under the layer text textId while show
// is 1; none when show is another value or the display cannot be had.
class PKRulerRenderProgress {
public:
  PKRulerRenderProgress(int show, int steps, uint32_t textId);
  ~PKRulerRenderProgress();
  void Step();

private:
  std::unique_ptr<KxProgressBar> m_bar;
};

// The curve of object's kind and widths over the points, sampled span by span
// (at most 64 steps a span) into truncated points, the first point once.
std::vector<KxPoint> SampleRulerCurve(const PKRulerObject& object, const KxPoint* points, int count);

}  // namespace PKTOOL
