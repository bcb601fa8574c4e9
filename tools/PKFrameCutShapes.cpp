// The panel tool's box shapes: a rectangle turned after it is sized, an
// ellipse and a regular polygon. The box is dragged, then (with rotation) the
// pointer turns the shape about its centre until the next press commits it.
// Feedback is inverted on the view, so that drawing it twice erases it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "KxGdi.h"
#include "PKFrameCutParam.h"
#include "PKFrameCutTool.h"
#include "PKGeometry.h"
#include "PKPageEditView.h"
#include "PKPageWindowHost.h"
#include "PKShapeTool.h"
#include "PKVectorMath.h"
#include "qzw/qzNumber.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeadZone = 0.08726646259971647;       // 5 degrees
constexpr double kShownStep = 0.0017453292519943296;     // 0.1 degree
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kEllipseStep = 8;                          // window pixels between preview points
constexpr int kEllipsePoints = 256;

bool KeyDown(int vk) {
  PKPageWindowHost* host = pkGetPageWindowHost();
  return host && host->IsKeyDown(vk);
}

KxRect Normalised(KxPoint a, KxPoint b) {
  return KxRect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
}

}  // namespace

int PKFrameCutTool::CreateType() const {
  const PKFrameCutParam* p = Param();
  return p ? static_cast<int>(p->createType) : kCreateRect;
}

void PKFrameCutTool::SetShapeInProgress(int on) {
  if (PKPageEditView* v = GetView()) v->overlaySuppressed = v->toolStroke = on ? 1 : 0;
}

int PKFrameCutTool::RegularPolygonPoints(const KxPointD q[4], double angle, int n, int mirrored,
                                         std::vector<KxPointD>& out) {
  out.clear();
  if (n <= 2) return 0;
  const KxPointD c((q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4);
  const double a = std::hypot(q[2].x - q[1].x, q[2].y - q[1].y) / 2;
  const double b = std::hypot(q[1].x - q[0].x, q[1].y - q[0].y) / 2;
  const double v = PKVectorMath().GetAngle(q[1], q[2]) + (mirrored ? 2 * kPi - angle : angle);
  for (int j = 0; j <= n; ++j) {
    double t = (j * 360.0 / n + 90.0) * kPi / 180.0;
    if (mirrored) t = 2 * kPi - t;
    const double x = a * std::cos(t), y = -b * std::sin(t);
    out.push_back(KxPointD(c.x + x * std::cos(v) + y * std::sin(v), c.y + y * std::cos(v) - x * std::sin(v)));
  }
  out.back() = out.front();
  return n + 1;
}

// ---- Input ----

void PKFrameCutTool::ShapeButtonDown(PKToolEvent* event) {
  if (rotating) {
    rotating = 0;
    DrawShapePreview(rotation, 0);  // drawn once more: erased
    CommitBoxShape();
    SetShapeInProgress(0);
  } else {
    shapeButtonDown = 1;
    KxPoint p(event->windowX, event->windowY);
    if (ViewSnaps() && SnapPoint(p, 1)) event->windowX = p.x, event->windowY = p.y;
    SetShapeInProgress(1);
  }
  PKTool::OnButtonDown(event);
}

void PKFrameCutTool::ShapeDrag(PKToolEvent* event) {
  if (shapeButtonDown) {
    KxPoint p(event->windowX, event->windowY);
    if (CreateType() != kCreatePolygon && ViewSnaps()) SnapPoint(p, 1);
    if (KeyDown(VK_SHIFT) || aspectLock) p = ApplyAspectRatio(startPoint, p, horzRate, vertRate);
    event->windowX = p.x;
    event->windowY = p.y;
  }
  PKTool::OnDrag(event);
}

void PKFrameCutTool::ShapeButtonUp(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  if (shapeButtonDown && v) {
    const int type = CreateType();
    KxPoint p(event->windowX, event->windowY);
    if (type != kCreatePolygon && ViewSnaps()) SnapPoint(p, 1);
    if (rubberBandDrawn) DrawDragFeedback(0, 0, 1);
    dragging = 0;
    rubberBandDrawn = 0;
    int wantRotation = rotateAfterSize;
    if (KeyDown(VK_SHIFT) || aspectLock) {
      p = ApplyAspectRatio(startPoint, p, horzRate, vertRate);
      // A circle looks the same however it is turned.
      if (type == kCreateEllipse && horzRate == vertRate) wantRotation = 0;
    }
    lastBandEnd = p;
    KxPoint a = v->WindowToPagePoint(startPoint.x, startPoint.y);
    const KxPoint b = v->WindowToPagePoint(p.x, p.y);
    if (fromCentre) a = KxPoint(2 * a.x - b.x, 2 * a.y - b.y);
    const KxRect r = Normalised(a, b);
    if ((r.right - r.left) / 2 != 0 && (r.bottom - r.top) / 2 != 0) {
      rotation = 0.0;
      shapeRect = r;
      shapeCentre = KxPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
      if (wantRotation) {
        rotating = 1;
        referenceAngle = PKVectorMath().GetPointAngle(shapeCentre, b);
        deadZone = 1;
        DrawShapePreview(0.0, 0);
      } else {
        CommitBoxShape();
      }
    }
    if (!rotating) SetShapeInProgress(0);
  }
  PKTool::OnButtonUp(event);
}

void PKFrameCutTool::ShapeMove(PKToolHoverEvent* event) {
  PKPageEditView* v = GetView();
  if (!rotating || !v) {
    PKTool::OnMove(event);
    return;
  }
  KxPoint w(event->windowX, event->windowY);
  if (CreateType() == kCreateRect && ViewSnaps()) SnapPoint(w, 1);
  const KxPoint p = v->WindowToPagePoint(w.x, w.y);
  PKVectorMath math;
  const double a = math.GetPointAngle(shapeCentre, p);
  double candidate;
  if (deadZone) {
    if (std::fabs(math.AngleDifference(referenceAngle, a)) <= kDeadZone) {
      PKTool::OnMove(event);
      return;
    }
    deadZone = 0;
    candidate = 0.0;
  } else {
    candidate = math.NormalizeAngle(a - referenceAngle);
  }
  if (KeyDown(VK_SHIFT) || angleLock) candidate = PKShapeTool::SnapRotation45(candidate);
  if (std::fabs(math.AngleDifference(rotation, candidate)) > kShownStep) DrawShapePreview(candidate, 1);
  PKTool::OnMove(event);
}

void PKFrameCutTool::ShapeRightButtonDown(PKToolEvent* event) {
  if (shapeButtonDown) {
    if (rotating)
      DrawShapePreview(rotation, 0);
    else if (rubberBandDrawn)
      DrawDragFeedback(0, 0, 1);
    ResetShape();
    SetShapeInProgress(0);
    if (PKPageEditView* v = GetView(); v && v->HasSelection()) v->UpdateSelectionTimer();
  }
  PKTool::OnRightButtonDown(event);
}

// ---- Feedback ----

std::vector<KxPoint> PKFrameCutTool::ShapeOutline(KxPoint a, KxPoint b) const {
  std::vector<KxPoint> out;
  if (fromCentre) a = KxPoint(2 * a.x - b.x, 2 * a.y - b.y);
  const KxRect r = Normalised(a, b);
  if ((r.right - r.left) / 2 == 0 || (r.bottom - r.top) / 2 == 0) return out;
  const int type = CreateType();
  if (type == kCreateEllipse) {
    const double rx = r.Width() / 2.0, ry = r.Height() / 2.0;
    const double around = kPi * (3 * (rx + ry) - std::sqrt((3 * rx + ry) * (rx + 3 * ry)));
    const int n = std::clamp(static_cast<int>(around / kEllipseStep), 8, kEllipsePoints - 1);
    std::vector<POINT> p(n);
    EllipsePolygon(r.left, r.top, r.right, r.bottom, rotation * kDegreesPerRadian, p.data(), n);
    for (const POINT& q : p) out.push_back(KxPoint(q.x, q.y));
    out.push_back(out.front());
  } else if (type == kCreatePolygon) {
    const KxPointD q[4] = {{double(r.left), double(r.top)},
                           {double(r.left), double(r.bottom)},
                           {double(r.right), double(r.bottom)},
                           {double(r.right), double(r.top)}};
    std::vector<KxPointD> v;
    RegularPolygonPoints(q, rotation, polygonCorners, 0, v);
    for (const KxPointD& d : v) out.push_back(KxPoint(int(std::lround(d.x)), int(std::lround(d.y))));
  } else {
    POINT c{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT p[5] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}, {r.left, r.top}};
    for (POINT& q : p) {
      qzRotatePoint(&q, &c, rotation * kDegreesPerRadian);
      out.push_back(KxPoint(q.x, q.y));
    }
  }
  return out;
}

void PKFrameCutTool::InvertShapeBand(KxGdi* dc, KxPoint a, KxPoint b) {
  const std::vector<KxPoint> outline = ShapeOutline(a, b);
  if (outline.size() < 2 || !dc) return;
  const KxPoint first = fromCentre ? KxPoint(2 * a.x - b.x, 2 * a.y - b.y) : a;
  const KxPoint centre((first.x + b.x) / 2, (first.y + b.y) / 2);
  HRGN band = CreateRectRgn(0, 0, 0, 0);
  const bool polygon = CreateType() == kCreatePolygon;
  for (const auto& quad : PKShapeTool::BandQuads(outline, std::max(1, lineWidth), polygon, polygon)) {
    HRGN piece = CreatePolygonRgn(quad.data(), 4, ALTERNATE);
    CombineRgn(band, band, piece, RGN_XOR);
    DeleteObject(piece);
  }
  HRGN dot = CreateEllipticRgn(centre.x - 4, centre.y - 4, centre.x + 4, centre.y + 4);
  CombineRgn(band, band, dot, RGN_XOR);
  DeleteObject(dot);
  dc->InvertRgn(band);
  DeleteObject(band);
}

void PKFrameCutTool::DrawShapePreview(double angle, int eraseFirst) {
  PKPageEditView* v = GetView();
  if (!v) return;
  const KxPoint first = fromCentre ? shapeCentre : KxPoint(shapeRect.left, shapeRect.top);
  const KxPoint a = v->PageToWindowPoint(first.x, first.y);
  const KxPoint b = v->PageToWindowPoint(shapeRect.right, shapeRect.bottom);
  KxGdi* dc = BeginViewDraw();
  if (dc) dc->LockPort();
  if (eraseFirst) InvertShapeBand(dc, a, b);
  rotation = angle;
  InvertShapeBand(dc, a, b);
  if (dc) {
    dc->UnlockPort();
    EndViewDraw(dc);
  }
}

}  // namespace PKTOOL
