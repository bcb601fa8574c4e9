// The tool base's segment drawing over the vector line engine: one drawer
// pass over a layer image per call, drawing straight pieces between pen
// samples, or curve pieces with their pressure lists, inside a clip rectangle
// and the selection. A raster layer has no strokes of its own, so an empty
// data base stands in for its vector object.
// Coordinates are vector units (1/4800 inch) of the layer's pixel grid at the
// image's resolution; rectangles are layer pixels. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxTArray.h"

class KxVOffscreen;

namespace PKTOOL {

class PKSelectArea;
class PKVectorData;
struct _VCURVE;
struct _VPEN;
struct _VSTROKE;
struct _VVPRESSURE;

class PKStrokeSegmentDrawer {
public:
  // Draws the count - 1 straight pieces between consecutive samples. data is
  // the layer's vector object or null (a raster layer). changed gets the
  // union of the changed rectangles; 1 when anything was drawn.
  int DrawSegments(KxVOffscreen* image, PKVectorData* data, const _VSTROKE* samples, int count, const _VPEN& pen,
                   uint32_t color, int flags, PKSelectArea* selection, const KxRect& clip, KxRect& changed);
  // Draws count curve pieces, each with its pressure entries (pressureStart,
  // pressureCount) of entries. With collected, the centres the pen passed
  // through are appended in layer pixels.
  int DrawSegmentsPressure(KxVOffscreen* image, PKVectorData* data, const _VCURVE* curves, int count,
                           const _VVPRESSURE* entries, const _VPEN& pen, uint32_t color, int flags,
                           PKSelectArea* selection, const KxRect& clip, KxRect& changed,
                           KxTArray<KxPoint>* collected);
};

}  // namespace PKTOOL
