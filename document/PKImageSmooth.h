// Smoothing the image of a raster layer inside a masked area: majority
// passes that remove single jagged pixels and notches from line art (2-bit
// levels or 8-bit values), and a box average for 8-bit grey images. The area
// is a rectangle in mask pixels; the mask and the layer may differ in
// resolution and position. Positions are pixels of the page's high
// resolution; the canvas is the page at its base resolution.
#pragma once

#include "KxRect.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

// One majority pass in place; area returns the changed layer pixels. 1 when
// the area met the canvas.
int ApplyImageSmoothLayer(PKPageDocument& page, PKLayer& layer, PKLayer& mask, KxRect& area);
// Majority passes on snapshots, more and stricter with the strength; area
// returns the changed layer pixels. 0 when the area missed the canvas or held
// no set mask pixel. A user abort ends it quietly with the changes made.
int ApplyImageSmoothRects(PKPageDocument& page, PKLayer& layer, PKLayer& mask, KxRect& area, int strength);
// The mean of a square window of side 4 x strength + 1 for every masked pixel
// of an 8-bit image. 1 when the area met the canvas.
int ApplyImageSmoothBlocks(PKPageDocument& page, PKLayer& layer, PKLayer& mask, const KxRect& area, int strength);

}  // namespace PKTOOL
