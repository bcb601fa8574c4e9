// The rulers of a layer drawn as plain lines into a raster image: the edges of
// each straight or polygon ruler and the curve of each curve ruler, in one
// width and one colour. Duplicating a ruler layer at another resolution and
// turning a ruler layer into a drawing layer use it. The special rulers
// (concentration, parallel, vanishing point) guide strokes and have no line
// of their own, so they draw nothing here.
#pragma once

#include <cstdint>

#include "KxPointD.h"

class KxVOffscreen;

namespace PKTOOL {

class PKRulerLayer;

// Draws into image, whose resolution is imageResolution (dpi) and whose pixel
// (0, 0) lies at origin (pixels of that resolution from the page's top-left
// corner); lines are widthPixels wide (at least one pixel). selectedOnly draws
// the selected rulers alone. Answers how many rulers were drawn.
int pkDrawRulerOutlines(const PKRulerLayer& layer, KxVOffscreen* image, double imageResolution, double widthPixels,
                        uint32_t color, int selectedOnly, const KxPointD& origin = KxPointD(0, 0));

// One segment of that width (image pixels) with round ends: the pixels whose
// centres it covers.
void pkFillRulerSegment(KxVOffscreen* image, const KxPointD& a, const KxPointD& b, double widthPixels,
                        uint32_t color);

}  // namespace PKTOOL
