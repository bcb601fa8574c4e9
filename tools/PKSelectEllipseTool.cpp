/*
 * Draws the ellipse while it is dragged and turns the finished frame into a selection. An upright
 * ellipse stays a rectangle throughout; a turned one becomes points from Outline(), joined by
 * lines on screen or converted from window to page to layer for the selection. The recorded step
 * keeps page coordinates, while the area receives layer coordinates.
 */
#include "PKSelectEllipseTool.h"

#include <algorithm>
#include <cmath>

#include "KxGdi.h"
#include "PKPageEditView.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.141592653589793;

KxRect Normalised(KxPoint a, KxPoint b) {
  return KxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

}  // namespace

int PKSelectEllipseTool::OutlinePointCount(double width, double height) {
  // Ramanujan's perimeter, one point for about 30 pixels of it.
  const double a = width / 2, b = height / 2;
  // A 600 x 600 frame gives pi * 600 / 30 = 62 points; a 100 x 100 one gives 10, raised to 16
  // below.
  const int n = int(kPi * std::sqrt(2 * (a * a + b * b) - (a - b) * (a - b) * 0.45454545454545453) / 30);
  return std::clamp(n, 16, 4096);
}

// The angle is in radians. The last point stops one step short of the first, so whoever draws the
// outline must close it.
std::vector<KxPoint> PKSelectEllipseTool::Outline(const KxRect& r, int n, double angle) {
  std::vector<KxPoint> out;
  out.reserve(size_t(n));
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
  const double a = r.Width() / 2.0, b = r.Height() / 2.0;
  const double c = std::cos(angle), s = std::sin(angle);
  for (int i = 0; i < n; ++i) {
    const double t = i * 2 * kPi / n;
    const double x = a * std::cos(t), y = b * std::sin(t);
    out.emplace_back(int(std::lround(cx + x * c - y * s)), int(std::lround(cy + x * s + y * c)));
  }
  return out;
}

void PKSelectEllipseTool::DrawRubberBand(KxGdi* dc, KxPoint start, KxPoint current) {
  // Mirrors the current point through the start: start (100, 100) and current (130, 120) give a 60
  // x 40 frame from (70, 80).
  if (startFromCentre) start = KxPoint(2 * start.x - current.x, 2 * start.y - current.y);
  const KxRect r = Normalised(start, current);
  if (rotationEnabled && angle != 0) {
    // The preview takes about one point per 8 pixels, so a 200 x 100 frame gets 58.
    const int n = std::clamp(int(kPi * (r.Width() + r.Height()) / 2 / 8), 8, 256);
    const std::vector<KxPoint> p = Outline(r, n, angle);
    for (size_t i = 0; i < p.size(); ++i) {
      const KxPoint& q = p[(i + 1) % p.size()];
      dc->DrawLine(p[i].x, p[i].y, q.x, q.y, 1, 0);
    }
    return;
  }
  dc->FrameCircle(r, 1, 0);
}

void PKSelectEllipseTool::CommitShape() {
  PKPageEditView* v = GetView();
  PKSelectArea* area = GetSelectArea();
  if (!v || !area || !area->GetLayer()) return;
  PKLayer* layer = area->GetLayer();
  const KxRect frame = GetShapeRect(1);
  const KxRect canvas = SelectionLayerArea();
  // This can hold with rotationEnabled off; the outline is then upright in the window, and
  // converting it point by point carries over any turn of the view.
  if (IsRotatedFrame()) {
    const int n = OutlinePointCount(frame.Width(), frame.Height());
    std::vector<KxPoint> points = Outline(frame, n, rotationEnabled ? angle : 0.0);
    PKSelectStep step{PKSelectStep::kPolygon, PKSelectStep::kShapePolygon, {}, {}};
    for (KxPoint& p : points) {
      const KxPoint page = v->WindowToPagePoint(p.x, p.y);
      step.pagePoints.push_back(page);
      // Overwrites the window point in place, so the page point has to be stored first.
      p = v->PageToLayerPoint(page.x, page.y, layer);
    }
    CommitSelection([&](PKSelectArea& a, int mode) { a.SelectPolygon(points.data(), n, &canvas, mode); }, step);
    return;
  }
  const KxRect pageRect = v->WindowToPageBoundingRect(frame);
  const KxRect rect = v->PageToLayerRect(pageRect, layer);
  CommitSelection([&](PKSelectArea& a, int mode) { a.SelectEllipse(&rect, mode, &canvas); },
                  PKSelectStep{PKSelectStep::kEllipse, PKSelectStep::kShapeEllipse, pageRect, {}});
}

}  // namespace PKTOOL
