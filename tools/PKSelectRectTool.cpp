/*
 * Draws the rectangular frame and turns it into a selection on the layer of the selection area. An
 * upright frame in an upright view is committed as a rectangle; otherwise its four corners are
 * converted one by one and committed as a polygon. Both ways also record the shape in page
 * coordinates.
 */
#include "PKSelectRectTool.h"

#include <algorithm>

#include "KxGdi.h"
#include "PKPageEditView.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {

// The frame's corners in the order top-left, bottom-left, bottom-right,
// top-right, turned about its centre.
void TurnedCorners(const KxRect& r, double angle, KxPoint* out) {
  // The centre is kept in doubles so that odd sizes turn evenly: edges at 10 and 15 give 12.5.
  const KxPointD c((r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0);
  const KxPoint corners[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
  for (int i = 0; i < 4; ++i) out[i] = PKSelectShapeTool::Turn(corners[i], c, angle);
}

}  // namespace

void PKSelectRectTool::DrawRubberBand(KxGdi* dc, KxPoint start, KxPoint current) {
  if (startFromCentre) start = KxPoint(2 * start.x - current.x, 2 * start.y - current.y);
  const KxRect r(std::min(start.x, current.x), std::min(start.y, current.y), std::max(start.x, current.x),
                 std::max(start.y, current.y));
  if (rotationEnabled && angle != 0) {
    KxPoint p[4];
    TurnedCorners(r, angle, p);
    for (int i = 0; i < 4; ++i) dc->DrawLine(p[i].x, p[i].y, p[(i + 1) % 4].x, p[(i + 1) % 4].y, 1, 0);
    return;
  }
  dc->FrameRect(r.left, r.top, r.right, r.bottom, 1, 0);
}

void PKSelectRectTool::CommitShape() {
  PKPageEditView* v = GetView();
  PKSelectArea* area = GetSelectArea();
  if (!v || !area || !area->GetLayer()) return;
  PKLayer* layer = area->GetLayer();
  const KxRect frame = GetShapeRect(1);
  const KxRect canvas = SelectionLayerArea();
  if (IsRotatedFrame()) {
    KxPoint corners[4];
    // A turned or flipped view also leads here with frame rotation off, and then the angle must
    // count as 0.
    TurnedCorners(frame, rotationEnabled ? angle : 0.0, corners);
    KxRect box;
    PKSelectStep step{PKSelectStep::kPolygon, PKSelectStep::kShapePolygon, {}, {}};
    for (int i = 0; i < 4; ++i) {
      const KxPoint page = v->WindowToPagePoint(corners[i].x, corners[i].y);
      step.pagePoints.push_back(page);
      corners[i] = v->PageToLayerPoint(page.x, page.y, layer);
      // Right and bottom edges are exclusive, so each corner counts as one pixel: corners at x 3
      // and 9 give a box from 3 to 10.
      const KxRect one(corners[i].x, corners[i].y, corners[i].x + 1, corners[i].y + 1);
      if (i == 0)
        box = one;
      else
        box.UnionRect(box, one);
    }
    KxRect meet;
    if (!meet.IntersectRect(box, canvas)) {
      DeselectAll();
      return;
    }
    CommitSelection([&](PKSelectArea& a, int mode) { a.SelectPolygon(corners, 4, &canvas, mode); }, step);
    return;
  }
  const KxRect pageRect = v->WindowToPageBoundingRect(frame);
  const KxRect rect = v->PageToLayerRect(pageRect, layer);
  KxRect clipped;
  if (!clipped.IntersectRect(rect, canvas)) {
    DeselectAll();
    return;
  }
  // The selection gets the part inside the canvas, while the recorded step keeps the whole page
  // rectangle.
  CommitSelection([&](PKSelectArea& a, int mode) { a.SelectRect(clipped, mode); },
                  PKSelectStep{PKSelectStep::kRect, PKSelectStep::kShapeRect, pageRect, {}});
}

}  // namespace PKTOOL
