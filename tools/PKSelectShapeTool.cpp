/*
 * Runs the gesture shared by the framed selection shapes: drag a frame, optionally turn it, then
 * commit. The press loads the options, dragging shows a constrained XOR band, and the release
 * fixes the frame in page points. Without rotation the shape is committed at once; with it,
 * hovering turns the frame and the next press commits it. Derived classes supply DrawRubberBand
 * and CommitShape, which read the frame and angle, so ResetShape must come after both.
 */
#include "PKSelectShapeTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "KxGdi.h"
#include "PKLayer.h"
#include "PKPageEditView.h"
#include "PKPageWindowHost.h"
#include "PKSelectArea.h"
#include "PKSelectParam.h"
#include "win32/gdi_types.h"
#include "win32/user_msg.h"

namespace PKTOOL {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDeadZone = 0.0872664626;      // 5 degrees
constexpr double kRedrawStep = 0.0017453292519943296;  // 0.1 degree
constexpr int kCursorFrame = 287;
constexpr int kXorMix = R2_XORPEN;  // drawn twice, the pixels are as they were

// std::fmod keeps the sign of its input, so a negative remainder is moved up by one turn: -90
// degrees becomes 270.
double Normalise(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

// Signed difference a - b folded into (-pi, pi].
double Difference(double a, double b) {
  double d = Normalise(a - b);
  // Folding keeps the crossing of zero small: 1 degree minus 359 degrees gives 2, not -358.
  return d > kTwoPi / 2 ? d - kTwoPi : d;
}

}  // namespace

PKSelectShapeTool::PKSelectShapeTool() : PKSelectTool(kOptAutoScroll | kOptRubberBand) { cursorId = kCursorFrame; }

PKSelectShapeTool::~PKSelectShapeTool() = default;

// Rounds to the nearest multiple of 45 degrees by adding 22.5 and cutting down: 30 becomes 52 and
// then 45, while 350 becomes 372, wraps to 12 and gives 0. The input must lie within one turn from
// 0, as one wrap is all it does.
double PKSelectShapeTool::SnapAngle(double a) {
  int degrees = int((a + 0.39269908169872414) * 57.29577951308232);
  if (degrees >= 360) degrees -= 360;
  degrees -= degrees % 45;
  return degrees * 0.017453292519943295;
}

// Window y grows downwards, so a positive angle turns clockwise on the screen: (10, 0) turned 90
// degrees about (0, 0) gives (0, 10).
KxPoint PKSelectShapeTool::Turn(KxPoint p, KxPointD c, double a) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  const double x = c.x + dx * std::cos(a) - dy * std::sin(a);
  const double y = c.y + dx * std::sin(a) + dy * std::cos(a);
  return KxPoint(int(std::lround(x)), int(std::lround(y)));
}

void PKSelectShapeTool::LoadShapeOptions() {
  const PKSelectParam* p = GetSelectParam();
  if (p) {
    angleLock = p->angleLock;
    startFromCentre = p->startAtCentre;
    aspectLock = p->proportionLock;
    // Constrain divides by the horizontal rate, so a rate of zero or below is replaced by 1.
    horizontalRate = p->horizontalRate > 0 ? p->horizontalRate : 1.0;
    verticalRate = p->verticalRate > 0 ? p->verticalRate : 1.0;
    rotationEnabled = p->enableRotate;
  }
  if (pkGetPageWindowHost()->IsKeyDown(VK_CONTROL)) startFromCentre = 1;
  angle = 0;
}

void PKSelectShapeTool::ResetShape() {
  startPage = endPage = KxPoint(0, 0);
  angle = referenceAngle = 0;
  shapeInProgress = rotationPhase = inDeadZone = 0;
  rotatedShown = 0;
}

KxRect PKSelectShapeTool::GetShapeRect(int toWindow) {
  KxPoint a = startPage;
  const KxPoint b = endPage;
  // The start is the centre here, so the end is mirrored through it: start (50, 50) and end (70,
  // 60) give a frame from (30, 40) to (70, 60).
  if (startFromCentre) a = KxPoint(2 * startPage.x - endPage.x, 2 * startPage.y - endPage.y);
  KxRect r(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  if (toWindow && GetView()) {
    const KxPoint p = view->PageToWindowPoint(r.left, r.top), q = view->PageToWindowPoint(r.right, r.bottom);
    // A turned or flipped view can swap the corners, so they are sorted again.
    r = KxRect(std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y));
  }
  return r;
}

// Derives the height from the width and keeps the side of the start the pointer is on. With rates
// 4 and 3, a drag 40 pixels wide becomes 30 high.
KxPoint PKSelectShapeTool::Constrain(KxPoint p) const {
  if (!aspectLock && !pkGetPageWindowHost()->IsKeyDown(VK_SHIFT)) return p;
  const int dy = int(std::abs(p.x - startPoint.x) / horizontalRate * verticalRate);
  return KxPoint(p.x, p.y >= startPoint.y ? startPoint.y + dy : startPoint.y - dy);
}

double PKSelectShapeTool::PointerAngle(KxPoint window) {
  const KxRect r = GetShapeRect(1);
  return Normalise(std::atan2(window.y - (r.top + r.bottom) / 2.0, window.x - (r.left + r.right) / 2.0));
}

int PKSelectShapeTool::IsRotatedFrame() {
  PKPageEditView* v = GetView();
  if (v && (v->GetRotationAngle() != 0 || v->GetFlipHorizontal() || v->GetFlipVertical())) return 1;
  return rotationEnabled && angle != 0 ? 1 : 0;
}

void PKSelectShapeTool::OnButtonDown(PKToolEvent* event) {
  const KxPoint page(event->pageX, event->pageY);
  if (rotationPhase) {
    // Cleared first so that the feedback call erases the old frame without drawing a new one.
    rotationPhase = 0;
    DrawRotatedFeedback(angle, 1);
    rotatedShown = 0;
    CommitShape();
    ResetShape();
  } else {
    const int mode = GetCombineMode();
    // In the new-selection mode a press inside the selection starts no frame and is left to the
    // base class.
    if (mode != kModeNew || !HitSelection(page)) {
      shapeInProgress = 1;
      LoadShapeOptions();
      startPage = endPage = page;
    }
  }
  PKSelectTool::OnButtonDown(event);
}

void PKSelectShapeTool::OnDrag(PKToolEvent* event) {
  if (shapeInProgress && !moving) {
    const KxPoint p = Constrain(KxPoint(event->windowX, event->windowY));
    // The event itself is changed, so the base class draws its band to the constrained point.
    event->windowX = p.x;
    event->windowY = p.y;
    lastWindow = p;
  }
  PKSelectTool::OnDrag(event);
}

void PKSelectShapeTool::DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) {
  DrawRubberBand(dc, KxPoint(x0, y0), KxPoint(x1, y1));
}

void PKSelectShapeTool::OnButtonUp(PKToolEvent* event) {
  if (moving || !shapeInProgress) {
    PKSelectTool::OnButtonUp(event);
    return;
  }
  const KxPoint start = startPoint;
  const KxPoint p = Constrain(KxPoint(event->windowX, event->windowY));
  PKSelectTool::OnButtonUp(event);  // erases the rubber band
  PKPageEditView* v = GetView();
  if (!v) {
    ResetShape();
    return;
  }
  startPage = v->WindowToPagePoint(start.x, start.y);
  endPage = v->WindowToPagePoint(p.x, p.y);
  const KxRect frame = GetShapeRect(1);
  // The size is tested in window pixels; a smaller frame counts as a click.
  if (std::abs(frame.Width()) * std::abs(frame.Height()) >= kMinFrameArea) {
    if (rotationEnabled) {
      angle = 0;
      // The turn is measured from where the pointer was released, so the frame starts at angle 0
      // instead of jumping.
      referenceAngle = PointerAngle(p);
      rotationPhase = 1;
      inDeadZone = 1;
      DrawRotatedFeedback(0, 0);
      return;
    }
    CommitShape();
  } else if (combineMode == kModeNew) {
    DeselectAll();
  }
  ResetShape();
}

void PKSelectShapeTool::OnMove(PKToolHoverEvent* event) {
  if (!rotationPhase) {
    PKSelectTool::OnMove(event);
    return;
  }
  const double pointer = PointerAngle(KxPoint(event->windowX, event->windowY));
  double next = 0;
  if (inDeadZone) {
    // Small movements after the release leave the frame upright. With a reference of 30 degrees,
    // 33 changes nothing and 36 ends the dead zone; a following move to 37 turns the frame by 7.
    if (std::fabs(Difference(pointer, referenceAngle)) > kDeadZone) inDeadZone = 0;
  } else {
    next = Normalise(pointer - referenceAngle);
    if (angleLock || pkGetPageWindowHost()->IsKeyDown(VK_SHIFT)) next = SnapAngle(next);
  }
  if (std::fabs(next - angle) > kRedrawStep || !rotatedShown) {
    angle = next;
    DrawRotatedFeedback(angle, 1);
  }
  lastPoint = KxPoint(event->windowX, event->windowY);
}

void PKSelectShapeTool::OnRightButtonDown(PKToolEvent* event) {
  if (shapeInProgress || rotationPhase) {
    // Both erasures need the frame's points, so they run before ResetShape.
    if (rotatedShown) DrawRotatedFeedback(angle, 1), rotatedShown = 0;
    if (rubberBandDrawn) DrawDragFeedback(0, 0, 1);
    ResetShape();
    if (PKPageEditView* v = GetView()) v->UpdateSelectionTimer();
  }
  PKSelectTool::OnRightButtonDown(event);
}

// Repeats the drag at the current pointer position, so that letting go of Shift reshapes the frame
// without a mouse movement.
int PKSelectShapeTool::OnKeyUp(PKToolKeyEvent* event) {
  if (buttonDown) {
    PKToolEvent drag{};
    drag.windowX = event->windowX;
    drag.windowY = event->windowY;
    drag.canvasX = event->canvasX;
    drag.canvasY = event->canvasY;
    drag.pageX = event->pageX;
    drag.pageY = event->pageY;
    OnDrag(&drag);
    return 1;
  }
  return PKSelectTool::OnKeyUp(event);
}

// DrawRubberBand reads the angle member, so it is swapped for each drawing and restored at the
// end. XOR erases only an identical drawing, hence shownAngle; the frame's points must not change
// while a turned frame is shown.
void PKSelectShapeTool::DrawRotatedFeedback(double a, int erasePrevious) {
  KxGdi* dc = BeginViewDraw();
  if (!dc) {
    rotatedShown = 0;
    return;
  }
  const KxRect r = GetShapeRect(1);
  const double keep = angle;
  dc->LockPort();
  dc->PushROP(kXorMix);
  if (erasePrevious && rotatedShown) {
    angle = shownAngle;
    DrawRubberBand(dc, KxPoint(r.left, r.top), KxPoint(r.right, r.bottom));
    rotatedShown = 0;
  }
  if (rotationPhase) {
    angle = a;
    DrawRubberBand(dc, KxPoint(r.left, r.top), KxPoint(r.right, r.bottom));
    shownAngle = a;
    rotatedShown = 1;
  }
  angle = keep;
  dc->PopROP();
  dc->UnlockPort();
  EndViewDraw(dc);
}

}  // namespace PKTOOL
