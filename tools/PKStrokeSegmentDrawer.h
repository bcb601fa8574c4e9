// The segment drawer of the drawing tools: one vector drawer pass over a
// layer image per call. A raster layer has no strokes of its own, so an empty
// data base stands in for its vector object.
// User-interface thread only.
#pragma once

#include "PKSegmentDrawer.h"

namespace PKTOOL {

class PKStrokeSegmentDrawer : public PKSegmentDrawer {
public:
  int DrawSegments(KxVOffscreen* image, PKVectorData* data, const _VSTROKE* samples, int count, const _VPEN& pen,
                   uint32_t color, int flags, PKSelectArea* selection, const KxRect& clip,
                   KxRect& changed) override;
  int DrawSegmentsPressure(KxVOffscreen* image, PKVectorData* data, const _VCURVE* curves, int count,
                           const _VVPRESSURE* entries, const _VPEN& pen, uint32_t color, int flags,
                           PKSelectArea* selection, const KxRect& clip, KxRect& changed,
                           KxTArray<KxPoint>* collected) override;

  // The drawer every drawing tool shares.
  static PKStrokeSegmentDrawer& Shared();
};

}  // namespace PKTOOL
