// Where a brush stroke's segments go: the current layer, or the view's scratch
// layer that shows provisional drawing above it. The brush tool answers through
// its drawing tool base (the segment drawer, the open undo item and the view's
// immediate redraw); tests record or draw with fakes. Rectangles are page pixels.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

struct PKBrushStamp;
struct _VCURVE;
struct _VVPRESSURE;

class PKBrushStrokeCanvas {
public:
  enum Target { kCurrentLayer = 0, kScratchLayer = 1 };
  virtual ~PKBrushStrokeCanvas() = default;
  // Draws one segment with per-point values, angles (radians) and third values;
  // 1 with the changed rectangle when anything was drawn.
  virtual int DrawSegment(Target target, const KxPoint points[2], const float values[2], const float angles[2],
                          const float thirds[2], const PKBrushStamp& stamp, uint32_t color, int32_t flags,
                          KxRect& out) = 0;
  // Draws one smoothed curve piece (page pixels) with its pressure entries
  // (positions along the piece in page pixels).
  virtual int DrawCurve(Target target, const _VCURVE& curve, const _VVPRESSURE* entries, int count,
                        const PKBrushStamp& stamp, uint32_t color, int32_t flags, KxRect& out) = 0;
  // Empties a rectangle of the scratch layer; 0 when it was empty.
  virtual int ClearScratch(const KxRect& rect) = 0;
  // Reports a rectangle of the current layer to the stroke's undo item.
  virtual void ReportChanged(const KxRect& rect) = 0;
  // Shows a changed rectangle at once.
  virtual void Redraw(const KxRect& rect) = 0;
};

}  // namespace PKTOOL
