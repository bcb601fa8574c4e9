/*
 * Makes one bent stroke or ruler from two gestures, a dragged chord and then a pull point. The
 * press sets chordDragged, the release stores the chord's ends as page points and sets
 * rotationPhase, pointer moves redraw the outline, and the next press commits. Commit adds a ruler
 * on a ruler target and otherwise draws a quadratic piece whose pressure entries come from the two
 * tapers. The right button drops the shape in either phase.
 */
#include "PKCurveTool.h"

#include <algorithm>
#include <cmath>

#include "PKLayer.h"
#include "PKPageEditView.h"
#include "PKRulerObject.h"
#include "PKVectorShapes.h"

namespace PKTOOL {

namespace {

constexpr size_t kMaxEntries = 64;

}  // namespace

PKCurveTool::PKCurveTool() = default;

PKCurveTool::~PKCurveTool() = default;

void PKCurveTool::OnButtonDown(PKToolEvent* event) {
  if (rotationPhase) {
    // The press fixes the pull point and makes the curve.
    EraseOutlineFeedback();
    rotationPhase = 0;
    pull = KxPoint(event->windowX, event->windowY);
    Commit();
    SuppressSelectionOutline(0);
    return;
  }
  // A second press during the drag is ignored, so the line tool sees one press per chord.
  if (chordDragged) return;
  chordDragged = 1;
  PKLineTool::OnButtonDown(event);
}

void PKCurveTool::OnButtonUp(PKToolEvent* event) {
  if (!chordDragged) {
    PKShapeTool::OnButtonUp(event);
    return;
  }
  chordDragged = 0;
  shapeInProgress = 0;
  // The constrained end is taken before the base class handles the release and stored in endWindow
  // after it, so nothing the base writes there survives.
  const KxPoint end = Constrained(KxPoint(event->windowX, event->windowY));
  PKShapeTool::OnButtonUp(event);
  endWindow = end;
  if (PKPageEditView* v = GetView()) {
    startPage = v->WindowToPagePoint(startWindow.x, startWindow.y);
    endPage = v->WindowToPagePoint(end.x, end.y);
  }
  // The chord must span more than 3 window units in x or y. From (10, 10), a release at (13, 13)
  // counts as a click and is dropped, while one at (14, 10) starts the bend.
  if (std::abs(end.x - startWindow.x) > 3 || std::abs(end.y - startWindow.y) > 3) {
    // Starting at the chord's midpoint keeps the first outline straight until the pointer moves.
    pull = KxPoint((startWindow.x + end.x) / 2, (startWindow.y + end.y) / 2);
    rotationPhase = 1;
    ShowFeedback();
  } else {
    ClearShape();
  }
  if (!rotationPhase) SuppressSelectionOutline(0);
}

void PKCurveTool::OnRightButtonDown(PKToolEvent* event) {
  if (rotationPhase) EraseOutlineFeedback();
  chordDragged = 0;
  PKLineTool::OnRightButtonDown(event);
  ClearShape();
  SuppressSelectionOutline(0);
}

void PKCurveTool::OnMove(PKToolHoverEvent* event) {
  if (rotationPhase) {
    EraseOutlineFeedback();
    pull = KxPoint(event->windowX, event->windowY);
    ShowFeedback();
  }
  PKLineTool::OnMove(event);
}

int PKCurveTool::DrawCursor(PKPageEditView* target) {
  if (rotationPhase) {
    // Unlike OnMove, this drops the old points without erasing them and rebuilds the outline
    // through the view's present mapping.
    feedback.clear();
    ShowFeedback();
  }
  return PKLineTool::DrawCursor(target);
}

void PKCurveTool::ShowFeedback() {
  PKPageEditView* v = GetView();
  if (!v) return;
  // The handles lie about two thirds of the way from each end to the pull point, which makes this
  // cubic nearly the quadratic that DrawCurve draws. With an end at 100 and the pull at 200, the
  // handle is at 100 + 67 = 167.
  const KxPoint s = v->PageToWindowPoint(startPage.x, startPage.y), e = v->PageToWindowPoint(endPage.x, endPage.y);
  // A cubic through the chord's ends pulled toward the pull point.
  const KxPointD p[4] = {KxPointD(s.x, s.y),
                         KxPointD(s.x + std::trunc((pull.x - s.x) * 0.67), s.y + std::trunc((pull.y - s.y) * 0.67)),
                         KxPointD(e.x + std::trunc((pull.x - e.x) * 0.67), e.y + std::trunc((pull.y - e.y) * 0.67)),
                         KxPointD(e.x, e.y)};
  // One segment per 8 units of length, within 8 to 64: a length of 200 gives 25 segments and so 26
  // points.
  const int n = std::clamp(int(CubicBezierLength(p[0], p[1], p[2], p[3]) * 0.125), 8, 64);
  feedback.clear();
  for (int i = 0; i <= n; ++i) feedback.push_back(CubicBezierPointInt(p[0], p[1], p[2], p[3], double(i) / n));
  DrawOutlineFeedback(feedback);
}

void PKCurveTool::Commit() {
  int created = 0;
  PKLayer* layer = GetTargetLayer(&created);
  PKPageEditView* v = GetView();
  // Without a drawable layer and a view nothing is made, but the shape is still cleared below.
  if (layer && layer->IsDrawable() && v) {
    if (IsRulerTarget(layer)) {
      // An open curve ruler of four vertices: the chord's ends and the
      // midpoints of each end and the pull point.
      const KxPointD s = PageToLayerD(SnappedPage(startPage), layer);
      const KxPointD e = PageToLayerD(SnappedPage(endPage), layer);
      const KxPointD p = PageToLayerD(WindowToSnappedPage(pull), layer);
      const std::vector<KxPointD> vertices = {s, KxPointD((s.x + p.x) / 2, (s.y + p.y) / 2),
                                              KxPointD((e.x + p.x) / 2, (e.y + p.y) / 2), e};
      CommitRuler(layer, created, kRulerCurve, vertices, 0);
    } else {
      DrawCurve(v->PageToWindowPoint(startPage.x, startPage.y), v->PageToWindowPoint(endPage.x, endPage.y), pull);
      layer->MarkModified();
    }
  }
  ClearShape();
}

void PKCurveTool::AddTaperPressures(std::vector<_VVPRESSURE>& entries, float a, float b, bool falling,
                                    float tipAngle) {
  // A span of 480 gives 5 steps, so the angles run 0, 18, 36, 54, 72, 90 degrees; a falling ramp
  // takes them in reverse. With at most 17 entries per ramp, two ramps stay below the cap.
  const int k = std::clamp(int((b - a) * 0.010416667), 2, 16);
  for (int j = 0; j <= k && entries.size() < kMaxEntries; ++j) {
    const float position = a + float(j) * (b - a) / float(k);
    const int degrees = (falling ? 90 * (k - j) : 90 * j) / k;
    const _VVPRESSURE e{float(std::sin(degrees * 0.017453292519943295)), 1.0f, tipAngle, position};
    // Positions must rise strictly. At a shared position the stronger entry stays, and a sample
    // behind the last entry is skipped.
    if (!entries.empty() && entries.back().position == position) {
      if (e.pressure > entries.back().pressure) entries.back() = e;
    } else if (entries.empty() || entries.back().position < position) {
      entries.push_back(e);
    }
  }
}

std::vector<_VVPRESSURE> PKCurveTool::CurvePressures(float length, float n, float x, float tipAngle) {
  std::vector<_VVPRESSURE> e;
  auto full = [&](float position) { e.push_back(_VVPRESSURE{1.0f, 1.0f, tipAngle, position}); };
  // A taper of zero or less counts as absent, and its end of the curve gets full pressure. A lone
  // taper as long as the curve or longer is fitted to the whole length.
  if (n <= 0 && x <= 0) {
    full(0);
    full(length);
  } else if (n <= 0) {
    if (x < length) {
      full(0);
      AddTaperPressures(e, length - x, length, true, tipAngle);
    } else {
      AddTaperPressures(e, 0, length, true, tipAngle);
    }
  } else if (x <= 0) {
    if (n < length) {
      AddTaperPressures(e, 0, n, false, tipAngle);
      full(length);
    } else {
      AddTaperPressures(e, 0, length, false, tipAngle);
    }
  } else if (n + x < length) {
    AddTaperPressures(e, 0, n, false, tipAngle);
    AddTaperPressures(e, length - x, length, true, tipAngle);
  } else {
    // Tapers that meet or overlap share the length in proportion. For length 100, n = 90 and x =
    // 60, w is 90 * (100 / 150) = 60, so the rise takes 60 and the fall 40.
    const float w = n * (length / (n + x));
    AddTaperPressures(e, 0, w, false, tipAngle);
    AddTaperPressures(e, w, length, true, tipAngle);
  }
  return e;
}

int PKCurveTool::DrawCurve(const KxPoint& start, const KxPoint& end, const KxPoint& pullPoint) {
  const KxPoint s = WindowToVector(start), e = WindowToVector(end), p = WindowToVector(pullPoint);
  std::vector<_VCURVE> pieces(1);
  _VCURVE& c = pieces[0];
  c.startX = s.x, c.startY = s.y, c.ctrlX = p.x, c.ctrlY = p.y, c.endX = e.x, c.endY = e.y;
  // Must be set before CurvePressures runs, because the entry positions are measured along this
  // length in vector units.
  c.length = float(QuadBezierLength(KxPointD(s.x, s.y), KxPointD(p.x, p.y), KxPointD(e.x, e.y), 64));
  const std::vector<_VVPRESSURE> entries = CurvePressures(c.length, entryTaper, exitTaper, TipAngle());
  c.pressureCount = int(entries.size());
  return DrawPieces(pieces, entries, StrokeFlags(), nullptr);
}

}  // namespace PKTOOL
