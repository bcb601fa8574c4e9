// Where one drawing call of a tone layer puts its screen: which cached work
// data it uses, how layer pixels map to target pixels, and the tone's anchors
// in target pixels. Pure geometry of the layer, the target resolution and the
// draw request; the drawing itself is PKToneLayerTone::Draw.
#pragma once

#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

class PKToneLayer;
struct PKDrawRequest;

struct PKToneLayerPlacement {
  enum Mode { kNothing, kReduced, kMagnified, kFreeScale };
  Mode mode = kNothing;
  int entry = 0;          // view work data: 0 same resolution, 1..5 reduced, 6 magnified; -1 a temporary one
  int reduction = 1;      // g: layer pixels per target pixel
  int magnification = 1;  // d: target pixels per layer pixel
  double scale = 1.0;     // f: target resolution / layer resolution
  KxPoint offset;         // (ox, oy): layer position minus the area's page origin, layer pixels
  KxPoint shift;          // (u, t): the offset in target pixels (floor(ox / g), floor(oy / g))
  KxRect area;            // the drawing area, target pixels, cut to the target and the stored rectangle
  KxRect layerArea;       // the layer pixels the area shows
  KxPoint origin;         // the tone origin in target pixels
  KxPoint centre;         // the rotation centre in target pixels
  double scalePercent = 100.0;

  // Target pixels of a rectangle of layer pixels (reductions and magnified
  // draws); left and top round down, right and bottom up.
  KxRect ToTarget(const KxRect& layerRect) const;
};

// The placement of a draw of layer into a target image of targetWidth x
// targetHeight pixels at targetResolution. Nothing to draw: mode kNothing.
PKToneLayerPlacement PlaceToneLayer(const PKToneLayer& layer, double targetResolution, int targetWidth,
                                    int targetHeight, const PKDrawRequest& request);

}  // namespace PKTOOL
