// Stamping brush patterns into layer images: the stamp geometry shared by every
// stamp operation and the per-depth ink rules.
//
// A stamp scales the pattern so that its longer side becomes the fit size (when
// one is given), rotates it by the stamp angle about its centre and maps every
// target pixel back into the pattern. 1-, 2- and 8-bit targets are written block
// by block straight into the image's blocks; 1- and 2-bit targets lay partial
// densities through a 4 x 4 ordered dither. Deeper targets (the 24-bit
// thumbnail) take the pattern's colour unchanged.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKBrushPatternStamp.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageView;

// Where a stamp lands and how target pixels map back into the pattern.
struct PKStampGeometry {
  double sx = 0, sy = 0;  // pattern pixels to target pixels
  double hx = 0, hy = 0;  // half extents in target pixels (negative when mirrored)
  double cosA = 1, sinA = 0;
  int width = 0, height = 0;  // the pattern's
  int centreX = 0, centreY = 0;
  KxRect bounds;  // target pixels, right and bottom exclusive

  // False for a pattern of no width or height, or a scale of 0: such a stamp
  // covers nothing and is skipped.
  bool Make(const PKBrushPatternStamp& stamp, int fitSize, int patternWidth, int patternHeight);
  // The pattern pixel under target pixel (x, y); false outside the pattern.
  bool Map(int x, int y, int& u, int& v) const;
};

// The cells of the 4 x 4 ordered dither at level k (0..16): the k cells whose
// index in the Bayer matrix is below k.
bool PatternDitherCell(int level, int x, int y);

// Stamps one pattern into the target image, clipped to the image and to clip (an
// empty clip clips nothing). With a mask layer (the selection), only pixels inside
// clip whose mask pixel is selected are touched; view and targetLayer map target
// pixels to the mask's grid. out gets the processed area; 1 when it is not empty.
int DrawPatternStamp(KxRect& out, KxVOffscreen* target, int fitSize, const PKBrushPatternStamp& stamp,
                     const KxRect& clip, const PKPageView* view, const PKLayer* targetLayer,
                     const PKLayer* maskLayer);

// Each stamp in turn, polling for a user abort before each (an abort throws);
// out is the union of the stamps' areas.
int DrawPatternStamps(KxRect& out, KxVOffscreen* target, int fitSize, const PKBrushPatternStamp* stamps,
                      int count, const KxRect& clip, const PKPageView* view, const PKLayer* targetLayer,
                      const PKLayer* maskLayer);

}  // namespace PKTOOL
