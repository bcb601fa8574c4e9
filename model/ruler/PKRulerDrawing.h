// What the ruler objects' drawing shares: view points (ruler points less the
// opened panel's origin, PKRulerObject::GetViewVertex) taken to pixels of the
// view's display bitmap, and lines cut to the bitmap before they are drawn.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxPointD.h"

namespace PKTOOL {

class PKBitmap;
class PKPageViewBase;
class PKRuler;

// Page pixels through the view's rounded transform, less the view rectangle's
// top-left corner.
KxPoint RulerBitmapPoint(const PKPageViewBase* view, const PKRuler* ruler, const KxPointD& viewPoint);
// The same unrounded.
KxPointD RulerBitmapPointD(const PKPageViewBase* view, const PKRuler* ruler, const KxPointD& viewPoint);
// The inverse of RulerBitmapPointD: a display-bitmap point as a ruler point,
// the opened panel's origin added back.
KxPointD RulerPointOfBitmap(const PKPageViewBase* view, const PKRuler* ruler, const KxPointD& bitmapPoint);

// The part [t0, t1] of the line p + t d (t0 and t1 narrowed from what they
// hold) that lies in the rectangle; false when nothing does.
bool ClipLineParameters(const KxPointD& p, const KxPointD& d, double left, double top, double right, double bottom,
                        double& t0, double& t1);
// PKBitmap::DrawLine of the part of the segment near the bitmap: ends inside
// stay where they are, so lines on the bitmap are drawn exactly as given, and a
// ruler reaching far beyond the page costs no more than one on it.
void DrawRulerLine(PKBitmap* bitmap, double x0, double y0, double x1, double y1, int width, uint32_t color,
                   int mode);

// The colour word with its top byte replaced by alpha (0 to 255).
inline uint32_t RulerColorWithAlpha(uint32_t color, int alpha) {
  return (uint32_t(alpha) << 24) | (color & 0xFFFFFFu);
}

}  // namespace PKTOOL
