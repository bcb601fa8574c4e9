/*
 * Carries a frame from the press through an optional rotation to the commit, for the rectangle and
 * the tools derived from it. The release fixes the end point and either commits or starts
 * rotationPhase, in which moves turn the frame and the next press commits. Derived tools replace
 * the outline, the ruler vertices and the drawing, while CommitWith keeps the choice of layer in
 * common. The selection outline suppressed at the press is released on each way out: commit, end
 * of rotation or cancel.
 */
#include "PKRectTool.h"

#include <cmath>

#include "KxGdi.h"
#include "PKLayer.h"
#include "PKLineTool.h"
#include "PKPageEditView.h"
#include "PKRulerObject.h"
#include "PKVectorShapes.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kFrameLayers = 0x23708305u;
constexpr double kDegree = 0.017453292519943295;

KxRect FrameOf(const KxPoint& start, const KxPoint& end, int fromCentre) {
  // From the centre, the opposite corner is the end mirrored through the start: start (100, 100)
  // and end (130, 110) give (70, 90), a frame 60 wide and 20 high.
  const KxPoint a = fromCentre ? KxPoint(2 * start.x - end.x, 2 * start.y - end.y) : start;
  KxRect r(a.x, a.y, end.x, end.y);
  // A drag up or to the left gives swapped sides, which later width and centre calculations must
  // not see.
  r.NormalizeRect();
  return r;
}

}  // namespace

PKRectTool::PKRectTool() = default;

PKRectTool::~PKRectTool() = default;

int PKRectTool::CanStart() { return pkShapeToolCanStart(GetCurrentLayer(), kFrameLayers); }

KxPoint PKRectTool::ConstrainedEnd(const KxPoint& window) {
  KxPoint p = window;
  // Snapping comes first and the aspect constraint last, so the proportions hold even if the end
  // then leaves the snapped position.
  const bool snapped = SnapsPoints() && SnapGesturePoint(p);
  if (AngleConstrained() || aspectLock) return ConstrainToAspect(startWindow, p, horizontalRate, verticalRate);
  (void)snapped;
  return p;
}

void PKRectTool::OnButtonDown(PKToolEvent* event) {
  if (rotationPhase) {
    // The next press ends the rotation and makes the shape.
    EraseOutlineFeedback();
    rotationPhase = 0;
    Commit();
    SuppressSelectionOutline(0);
    return;
  }
  shapeInProgress = 1;
  SuppressSelectionOutline(1);
  LoadDrawSettings(event);
  KxPoint p(event->windowX, event->windowY);
  if (SnapsPoints()) SnapGesturePoint(p);
  // The snapped position is written back so that the base class starts its drag from the same
  // point.
  event->windowX = p.x;
  event->windowY = p.y;
  PKShapeTool::OnButtonDown(event);
  // Set after the base call, so these hold the snapped point whatever the base class stored.
  startWindow = endWindow = p;
  if (PKPageEditView* v = GetView()) startPage = endPage = v->WindowToPagePoint(p.x, p.y);
}

void PKRectTool::OnDrag(PKToolEvent* event) {
  if (!shapeInProgress || rotationPhase) return;
  const KxPoint p = ConstrainedEnd(KxPoint(event->windowX, event->windowY));
  event->windowX = p.x;
  event->windowY = p.y;
  PKShapeTool::OnDrag(event);
}

void PKRectTool::OnButtonUp(PKToolEvent* event) {
  // The release that follows the press ending a rotation arrives here too; it must not commit a
  // second time.
  if (!shapeInProgress || rotationPhase) {
    PKShapeTool::OnButtonUp(event);
    return;
  }
  const KxPoint end = ConstrainedEnd(KxPoint(event->windowX, event->windowY));
  PKShapeTool::OnButtonUp(event);
  endWindow = end;
  if (PKPageEditView* v = GetView()) {
    // Both corners are converted again from window points, so the page frame agrees with the
    // window frame at the moment of release.
    startPage = v->WindowToPagePoint(startWindow.x, startWindow.y);
    endPage = v->WindowToPagePoint(end.x, end.y);
  }
  if (BeginRotationOrCommit(end) && rotationPhase) ShowRotatedFeedback();
  // While a rotation is pending the outline stays suppressed; the press that ends it, or a right
  // click, restores it.
  if (!rotationPhase) SuppressSelectionOutline(0);
}

void PKRectTool::OnRightButtonDown(PKToolEvent* event) {
  if (shapeInProgress) {
    // The feedback on the screen differs by phase, an outline during rotation and a band during
    // the drag, so the matching one must be erased before the flags are cleared.
    if (rotationPhase)
      EraseOutlineFeedback();
    else if (dragging)
      DrawDragFeedback(0, 0, 1);
    dragging = 0;
    buttonDown = 0;
    ClearShape();
    SuppressSelectionOutline(0);
  }
  PKShapeTool::OnRightButtonDown(event);
}

void PKRectTool::OnMove(PKToolHoverEvent* event) {
  if (rotationPhase) {
    const double before = angle;
    KxPoint pointer(event->windowX, event->windowY);
    if (SnapsRotationPointer()) SnapGesturePoint(pointer);
    FollowRotation(pointer, AngleConstrained() != 0);
    // Redrawing only when the angle has changed avoids flicker on moves that leave the frame as it
    // is.
    if (angle != before) {
      EraseOutlineFeedback();
      ShowRotatedFeedback();
    }
  }
  PKShapeTool::OnMove(event);
}

int PKRectTool::DrawCursor(PKPageEditView* target) {
  // The view repainted over the feedback: it is drawn afresh.
  if (rotationPhase) {
    // The repaint has already removed the old outline, so the list is dropped rather than erased.
    feedback.clear();
    ShowRotatedFeedback();
  }
  return PKShapeTool::DrawCursor(target);
}

std::vector<KxPoint> PKRectTool::FrameOutline(const KxRect& frame, double turn) {
  POINT centre{int((int64_t(frame.left) + frame.right) / 2), int((int64_t(frame.top) + frame.bottom) / 2)};
  POINT p[5] = {{frame.left, frame.top}, {frame.left, frame.bottom}, {frame.right, frame.bottom},
                {frame.right, frame.top}, {frame.left, frame.top}};
  std::vector<KxPoint> out;
  for (POINT& q : p) {
    // The turn comes in radians and qzRotatePoint is given degrees: pi / 2 becomes 90. The fifth
    // point repeats the first, so the outline is closed.
    qzRotatePoint(&q, &centre, turn / kDegree);
    out.push_back(KxPoint(q.x, q.y));
  }
  return out;
}

void PKRectTool::DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) {
  const KxRect frame = FrameOf(KxPoint(x0, y0), KxPoint(x1, y1), startFromCentre);
  // A frame less than 2 pixels wide or high shows no band.
  if (frame.Width() / 2 == 0 || frame.Height() / 2 == 0) return;
  const KxPoint centre(int((int64_t(frame.left) + frame.right) / 2), int((int64_t(frame.top) + frame.bottom) / 2));
  InvertBand(dc, FrameOutline(frame, 0), &centre);
}

void PKRectTool::ShowRotatedFeedback() {
  KxRect frame;
  GetShapeRect(frame, 1);
  feedback = FrameOutline(frame, angle);
  feedbackDot = KxPoint(int((int64_t(frame.left) + frame.right) / 2), int((int64_t(frame.top) + frame.bottom) / 2));
  hasFeedbackDot = 1;
  DrawOutlineFeedback(feedback);
}

// The corners go top left, bottom left, bottom right, top right and are not rotated; a caller has
// to apply the angle itself.
void PKRectTool::FrameCornersInVector(KxPoint out[4]) {
  KxRect frame;
  GetShapeRect(frame, 1);
  out[0] = WindowToVector(KxPoint(frame.left, frame.top));
  out[1] = WindowToVector(KxPoint(frame.left, frame.bottom));
  out[2] = WindowToVector(KxPoint(frame.right, frame.bottom));
  out[3] = WindowToVector(KxPoint(frame.right, frame.top));
}

int PKRectTool::DrawSides(const std::vector<KxPoint>& outline) {
  if (outline.size() < 2) return 0;
  const float tip = TipAngle();
  std::vector<_VCURVE> pieces;
  std::vector<_VVPRESSURE> entries;
  // Each side becomes a piece of its own with two entries at full pressure, so corners stay sharp.
  // The outline has to repeat its first point, or the last side is missing.
  for (size_t i = 1; i < outline.size(); ++i) {
    _VSTROKE s[2] = {};
    for (int k = 0; k < 2; ++k) {
      s[k].x = outline[i - 1 + k].x;
      s[k].y = outline[i - 1 + k].y;
      s[k].pressure = 1.0f;
      s[k].ratio = 1.0f;
      s[k].angle = tip;
    }
    _VCURVE piece;
    _VVPRESSURE e[2];
    BuildCurvePiece(s, 2, &piece, e);
    // Must be read before the insert: the entries of all sides share one list, so the third side
    // starts at 4.
    piece.pressureStart = int(entries.size());
    pieces.push_back(piece);
    entries.insert(entries.end(), e, e + 2);
  }
  return DrawPieces(pieces, entries, StrokeFlags(), &outline);
}

int PKRectTool::DrawRect() {
  KxRect frame;
  GetShapeRect(frame, 1);
  std::vector<KxPoint> outline;
  // The rotation is done in window points and only the result is converted, so the shape made
  // matches the feedback.
  for (const KxPoint& w : FrameOutline(frame, angle)) outline.push_back(WindowToVector(w));
  return DrawSides(outline);
}

void PKRectTool::FrameCornersInLayer(const PKLayer* layer, KxPoint out[4]) {
  KxRect frame;
  GetShapeRect(frame, 1);
  const KxPoint window[4] = {KxPoint(frame.left, frame.top), KxPoint(frame.left, frame.bottom),
                             KxPoint(frame.right, frame.bottom), KxPoint(frame.right, frame.top)};
  PKPageEditView* v = GetView();
  for (int i = 0; i < 4; ++i) {
    // Without a view the window points are used as page points.
    const KxPoint page = v ? v->WindowToPagePoint(window[i].x, window[i].y) : window[i];
    const KxPointD d = PageToLayerD(page, layer);
    out[i] = KxPoint(qzDouble2Int(d.x), qzDouble2Int(d.y));
  }
}

std::vector<KxPointD> PKRectTool::RulerVertices(const PKLayer* layer, uint32_t& kind, bool& ellipse) {
  kind = kRulerStraight;
  ellipse = false;
  KxPoint corners[4];
  RotatedCorners(corners);
  std::vector<KxPointD> out;
  PKPageEditView* v = GetView();
  // Four vertices without a closing repeat; CommitWith passes closure as a flag.
  for (const KxPoint& c : corners) out.push_back(PageToLayerD(v ? v->WindowToPagePoint(c.x, c.y) : c, layer));
  return out;
}

void PKRectTool::CommitWith(const std::function<int()>& draw) {
  int created = 0;
  PKLayer* layer = GetTargetLayer(&created);
  if (layer && layer->IsDrawable()) {
    if (IsRulerTarget(layer)) {
      uint32_t kind = kRulerStraight;
      bool ellipse = false;
      const std::vector<KxPointD> vertices = RulerVertices(layer, kind, ellipse);
      CommitRuler(layer, created, kind, vertices, 1, ellipse);
    } else {
      draw();
      layer->MarkModified();
    }
  }
  // Runs even when no drawable layer was found, so the shape never stays in progress. The
  // selection outline is left to the callers of Commit.
  ClearShape();
}

void PKRectTool::Commit() {
  CommitWith([this] { return DrawRect(); });
}

}  // namespace PKTOOL
