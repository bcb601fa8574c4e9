/*
 * Runs the vector line engine over a layer image, one pass per call. Both public methods hand a
 * loop over their pieces to a shared pass, which begins the engine on the image, unites the
 * rectangles the pieces report and terminates the engine whether Begin refuses, the loop finishes
 * or a piece throws. The curve method keeps the drawer object alive beyond the pass, because it
 * reads the gathered pen centres from it afterwards.
 */
#include "PKStrokeSegmentDrawer.h"

#include <cmath>

#include "KxVOffscreen.h"
#include "PKSelectArea.h"
#include "PKVector.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

namespace {

// One drawer pass over the image: piece(draw, changedOfOnePiece) is called
// for every piece and answers whether it drew; the changed rectangles are
// united (an empty one never widens the union). The drawer is cleaned up
// before an exception passes on.
template <class Pieces>
int DrawerPass(KxVOffscreen* image, PKVectorData* data, PKSelectArea* selection, const KxRect& clip, KxRect& changed,
            PKVectorDraw& draw, Pieces pieces) {
  // Cleared before Begin can refuse, so a pass that draws nothing leaves an empty rectangle, not
  // the caller's old one.
  changed = KxRect(0, 0, 0, 0);
  auto* vector = dynamic_cast<PKVector*>(data);
  PKVectorDataBase empty;
  if (!vector) empty.Initialize();
  PKVectorDataBase* base = vector ? &vector->DataBase() : &empty;
  // DrawSegmentsPressure repeats this fallback when it converts the centres; the two must stay
  // equal or the points land off the drawn stroke.
  const double res = image->GetResolution() > 0 ? image->GetResolution() : 600.0;
  const RECT bounds = clip;
  draw.Initialize();
  if (!draw.Begin(image, KxPoint(0, 0), res, res, base, selection, &bounds)) {
    draw.Terminate();
    return 0;
  }
  bool drawn = false;
  auto add = [&](bool pieceDrawn, const RECT& r) {
    const KxRect piece(r);
    if (!pieceDrawn || piece.IsRectEmpty()) return;
    drawn = true;
    if (changed.IsRectEmpty())
      changed = piece;
    else
      changed.UnionRect(changed, piece);
  };
  try {
    pieces(add);
  } catch (...) {
    draw.Terminate();
    throw;
  }
  draw.Terminate();
  return drawn ? 1 : 0;
}

}  // namespace

int PKStrokeSegmentDrawer::DrawSegments(KxVOffscreen* image, PKVectorData* data, const _VSTROKE* samples, int count,
                                        const _VPEN& pen, uint32_t color, int flags, PKSelectArea* selection,
                                        const KxRect& clip, KxRect& changed) {
  PKVectorDraw draw;
  return DrawerPass(image, data, selection, clip, changed, draw, [&](auto add) {
    // Three samples give two pieces, starting at samples 0 and 1; a count of 0 or 1 gives none,
    // and the result is 0.
    for (int i = 0; i + 1 < count; ++i) {
      // Starts inverted (left 1, right 0), which counts as empty, so a piece that leaves it
      // unwritten adds nothing to the union.
      RECT r{1, 1, 0, 0};
      add(draw.DrawSegment(samples + i, pen, color, flags, &r), r);
    }
  });
}

int PKStrokeSegmentDrawer::DrawSegmentsPressure(KxVOffscreen* image, PKVectorData* data, const _VCURVE* curves,
                                                int count, const _VVPRESSURE* entries, const _VPEN& pen,
                                                uint32_t color, int flags, PKSelectArea* selection,
                                                const KxRect& clip, KxRect& changed, KxTArray<KxPoint>* collected) {
  PKVectorDraw draw;
  draw.collectPoints = collected ? 1 : 0;
  const _VBIGPENHEAD big = pkBigPen(pen);
  const int result = DrawerPass(image, data, selection, clip, changed, draw, [&](auto add) {
    for (int i = 0; i < count; ++i) {
      const _VCURVE& c = curves[i];
      // Without a usable list the curve gets a null pointer and a count of 0 together, so the two
      // never disagree.
      const bool hasEntries = entries && c.pressureCount > 0 && c.pressureStart >= 0;
      const _VDRAWSEGMENT seg{c.startX, c.startY, c.ctrlX, c.ctrlY, c.endX, c.endY, c.length, 0,
                              hasEntries ? c.pressureCount : 0};
      RECT r{1, 1, 0, 0};
      // pressureStart indexes the array shared by all curves: start 5 with count 3 means entries 5
      // to 7.
      add(draw.DrawStroke(seg, hasEntries ? entries + c.pressureStart : nullptr, big, color, flags, &r), r);
    }
  });
  if (collected) {
    // The drawer gathers centres in vector units; the tools fill with them in
    // layer pixels.
    const double res = image->GetResolution() > 0 ? image->GetResolution() : 600.0;
    // Points are appended after whatever the list already holds. At 600 dpi and 4800 units per
    // inch, 80 units become pixel 10, and 84 units (10.5) round away from zero to 11.
    for (int i = 0; i < draw.collectedPoints.GetCount(); ++i) {
      const KxPoint& v = draw.collectedPoints[i];
      collected->Add(KxPoint(static_cast<int>(std::lround(v.x * res / kVectorUnitsPerInch)),
                             static_cast<int>(std::lround(v.y * res / kVectorUnitsPerInch))));
    }
  }
  return result;
}

}  // namespace PKTOOL
