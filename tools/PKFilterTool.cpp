/*
 * Turns pointer input into a mask on the work layer and hands its rectangle to ApplyEffect.
 * Brushes stamp during the drag, lasso, rectangle and straight line are settled on release, a
 * polygon gathers clicks, and a curve takes a dragged chord and then a click for its control
 * point. These paths meet in ApplyAndEnd, which closes the area through EndArea. The member
 * accumulated keeps the mask's page rectangle from drawing to wiping. Bands and the curve preview
 * are inverted onto the window, so a second identical draw removes them, and the drawn flags tell
 * which state holds.
 */
#include "PKFilterTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "KxCursor.h"
#include "KxGdi.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKDoItemVectorLayer.h"
#include "PKCommandTable.h"
#include "PKFilterToolParam.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKPageWindowHost.h"
#include "PKSelectArea.h"
#include "PKToolEvent.h"
#include "win32/gdi.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kBrushPressCursor = 460;
constexpr int kLassoCursor = 334;
constexpr int kCrossCursor = 141;
constexpr int kWorkOpacity = 128;
constexpr uint32_t kWorkColor = 0xFF00FF00u;
// A curve chord no longer than this (window pixels, in x and in y) starts no control phase.
constexpr int kMinChord = 3;

// The brush shapes stamp along the stroke; values outside the known shapes count as brushes.
bool IsBrushShape(int shape) { return shape < PKFilterTool::kLasso || shape > PKFilterTool::kCurve; }
bool IsStraightLine(int shape) { return shape == PKFilterTool::kLineRound || shape == PKFilterTool::kLineSquare; }

bool KeyHeld(int vk) { return pkGetPageWindowHost()->IsKeyDown(vk) ? true : false; }

// The primary mouse button is held (the right one when the buttons are swapped).
bool PrimaryButtonHeld() {
  // GetAsyncKeyState reports the physical buttons and knows nothing of the swap setting, hence
  // this choice. A result below zero means that its top bit is set and the button is down now.
  const int vk = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return GetAsyncKeyState(vk) < 0;
}

// The selection when it holds an area, else null.
PKSelectArea* ActiveSelection(PKSelectArea* area) { return area && !area->IsEmpty() ? area : nullptr; }

int ImageHasBlock(KxVOffscreen* image) {
  if (!image) return 0;
  RECT extent{0, 0, 0, 0};
  if (!image->GetExtentBlock(extent)) return 0;
  // An extent without width or height counts as no block, so (5, 5, 5, 9) answers 0.
  return extent.right > extent.left && extent.bottom > extent.top ? 1 : 0;
}

}  // namespace

PKFilterTool::PKFilterTool() : PKDrawTool(0) {}

PKFilterTool::~PKFilterTool() = default;

// The cast gives null when no record is set or when it is not an effect record, so each caller has
// to cope with null.
PKFilterToolParam* PKFilterTool::FilterParam() const { return dynamic_cast<PKFilterToolParam*>(param); }

int PKFilterTool::AreaShape() const {
  const PKFilterToolParam* p = FilterParam();
  // Without a record the tool behaves as a square brush, for which EffectiveSize answers 0.
  return p ? static_cast<int>(p->headType) : kSquare;
}

int PKFilterTool::ShowsBrushCursor() { return IsBrushShape(AreaShape()) ? 1 : 0; }

double PKFilterTool::EffectiveSize() {
  const PKFilterToolParam* p = FilterParam();
  if (!p) return 0;
  double size = p->effectSize.GetAs(KxLength::kUnitInch);
  // With syncViewScale at 1 the brush keeps its size on the window, so its size on the page grows
  // as the view shrinks: 0.1 inch at zoom 0.5 becomes 0.2 inch. A zoom of zero or less is not
  // divided by.
  if (p->syncViewScale == 1) {
    PKPageEditView* v = GetView();
    const double zoom = v ? v->GetZoomScale() : 1.0;
    if (zoom > 0) size /= zoom;
  }
  return size;
}

void PKFilterTool::UniteAccumulated(const KxRect& pageRect) {
  if (pageRect.IsRectEmpty()) return;
  // The reset value (1, 1, 0, 0) is inverted and only means empty; the first rectangle replaces
  // it, so that its corners never enter the union.
  if (accumulated.IsRectEmpty())
    accumulated = pageRect;
  else
    accumulated.UnionRect(accumulated, pageRect);
}

// ---- Pointer ----

void PKFilterTool::OnButtonDown(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  const KxPoint window(event->windowX, event->windowY);
  const KxPoint page(event->pageX, event->pageY);
  const int shape = AreaShape();
  pressColor = event->color;
  if (shape == kPolygon) {
    // The first press empties the vertex list, and IsClosingPoint needs two vertices, so that
    // press always places one. A later press close to the first vertex applies the polygon instead
    // of adding to it.
    if (!polygonStarted) {
      firstVertex = window;
      polygonStarted = 1;
      points.clear();
      SetViewStroke(1);
    }
    KxPoint closing;
    if (IsClosingPoint(page, closing, kCloseTolerance)) {
      // The band is inverted away at its recorded end while bandOrigin and bandEnd still describe
      // it.
      if (bandDrawn) DrawPolygonRubberBand(bandEnd);
      ApplyPolygonArea();
      EndPolygon();
    } else {
      if (bandDrawn) DrawPolygonRubberBand(bandEnd);
      // The band to this vertex stays on the window as a placed edge, drawn
      // from the vertex itself rather than from where the pointer last hovered.
      if (!points.empty() && v) DrawLassoSegment(v->PageToWindowPoint(points.back().x, points.back().y), window);
      AddPoint(page);
      bandOrigin = bandEnd = window;
    }
  } else if (!areaActive) {
    areaActive = 1;
    pressPoint = window;
    SetViewStroke(1);
    if (shape == kLasso) {
      points.clear();
      AddPoint(page);
      firstVertex = window;
      lassoLast = window;
      // The flag holds until the pointer moves. A click without a drag therefore adds no second
      // point, and the release finds too few points to fill.
      firstPending = 1;
    } else if (shape == kRectangle) {
      points.clear();
    } else if (IsStraightLine(shape)) {
      BeginArea(EffectiveSize(), 1);
      lineEnd = window;
    } else if (IsBrushShape(shape)) {
      EraseCursorFeedback();
      pkGetPageServices()->SetCursorResource(kBrushPressCursor);
      const PKFilterToolParam* p = FilterParam();
      BeginArea(EffectiveSize(), p ? p->effectPressure : 1);
      // Starting from the press point means that samples which have not left it are ignored and do
      // not count towards delayedStamps.
      lastStamp = page;
      directionLocked = 0;
    }
  }
  if (shape == kCurve) {
    // A curve uses two presses. The first starts the chord; once a long enough chord has been
    // released, controlPending is set and the next press fixes the control point and applies the
    // curve. In between, areaActive stays set, so the general branch above is skipped.
    if (!chordPending) {
      if (controlPending) {
        if (previewDrawn) DrawCurvePreview(controlPoint);
        controlPoint = window;
        ApplyCurve();
      } else {
        chordPending = 1;
        pressPoint = window;
        lineEnd = window;
        BeginArea(EffectiveSize(), 1);
        // The preview width is found in page pixels and then turned into window pixels: 0.05 inch
        // at a base resolution of 600 is 30 page pixels. The lower bound of 1 keeps a tiny brush
        // visible.
        const double sizePage = EffectiveSize() * (GetPage() ? GetPage()->GetPageInfo()->GetBaseResolution() : 600.0);
        curveWidth = std::max(1, v ? v->PageToWindowLength(static_cast<int>(std::lround(sizePage))) : 1);
      }
    }
  }
  PKDrawTool::OnButtonDown(event);
}

KxPoint PKFilterTool::ConstrainTo45(const KxPoint& from, const KxPoint& to) const {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::hypot(dx, dy);
  // Two equal points have no direction to round, so the point is returned unchanged.
  if (length == 0) return to;
  const double step = 45.0 * kDegree;
  // The angle goes to the nearest multiple of 45 degrees while the length is kept. From (0, 0), a
  // pointer at (100, 60) lies at about 31 degrees and 116.6 pixels away, and becomes (82, 82).
  const double angle = std::round(std::atan2(dy, dx) / step) * step;
  return KxPoint(from.x + static_cast<int>(std::lround(length * std::cos(angle))),
                 from.y + static_cast<int>(std::lround(length * std::sin(angle))));
}

// With Shift the stroke stays on the line through the press point in the
// direction of the first Shift-held drag (either way along it).
KxPoint PKFilterTool::HoldDirection(const KxPoint& to) {
  const double dx = to.x - pressPoint.x, dy = to.y - pressPoint.y;
  // The angle is taken once per stroke. Letting go of Shift does not clear the lock, so pressing
  // it again in the same stroke returns to the same line.
  if (!directionLocked) {
    directionLocked = 1;
    lockedAngle = std::atan2(dy, dx);
  }
  auto reduce = [](double degrees) {
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0 ? degrees + 360.0 : degrees;
  };
  auto distance = [](double a, double b) {
    // Angles are compared the short way round the circle: 350 and 10 degrees are 20 apart, not
    // 340.
    const double d = std::fabs(a - b);
    return std::min(d, 360.0 - d);
  };
  const double h = reduce(std::atan2(dy, dx) / kDegree);
  const double t = reduce(lockedAngle / kDegree);
  const double opposite = reduce(t + 180.0);
  const double toT = distance(h, t), toOpposite = distance(h, opposite);
  // The pointer is projected onto the locked line, towards whichever end is nearer. With the line
  // at 30 degrees and the pointer 100 pixels away at 200 degrees, the opposite end at 210 is only
  // 10 degrees off, so the result lies at 210 degrees and about 98 pixels out. A pointer square to
  // the line falls back to the press point.
  const double direction = (toT <= toOpposite ? t : opposite) * kDegree;
  const double off = (toT <= toOpposite ? toT : toOpposite) * kDegree;
  const double length = std::hypot(dx, dy) * std::fabs(std::cos(off));
  return KxPoint(pressPoint.x + static_cast<int>(std::lround(length * std::cos(direction))),
                 pressPoint.y + static_cast<int>(std::lround(length * std::sin(direction))));
}

void PKFilterTool::OnDrag(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  if (areaActive && v) {
    KxPoint window(event->windowX, event->windowY);
    const int shape = AreaShape();
    if (shape == kLasso) {
      // lassoLast follows the scrolls, so that a pointer held still past the
      // view's edge goes on tracing (and scrolling) at every sample.
      if (window != lassoLast) {
        firstPending = 0;
        // The page point is taken before any scroll, because the same window point stands for
        // another place on the page once the view has moved.
        AddPoint(v->WindowToPagePoint(window.x, window.y));
        KxPoint moved;
        if (PrimaryButtonHeld() && AutoScroll(window, &moved)) {
          // The scroll repainted the view: the whole trace again, in its new place.
          DrawPolygonEdges();
          window.Offset(moved.x, moved.y);
        } else {
          DrawLassoSegment(lassoLast, window);
        }
        lassoLast = window;
      }
    } else if (shape == kRectangle) {
      if (window != lastPoint) DrawDragFeedback(window.x, window.y, 0);
    } else if (IsStraightLine(shape) || shape == kCurve) {
      if (KeyHeld(VK_SHIFT)) window = ConstrainTo45(pressPoint, window);
      // After the chord is released this draws nothing more; the curve's preview then follows the
      // pointer in OnMove.
      if (IsStraightLine(shape) || chordPending) {
        // The old band has to be inverted away before lineEnd changes, since drawing it again with
        // the same ends is what removes it.
        if (lineBandDrawn) DrawLineBand(pressPoint, lineEnd);
        lineEnd = window;
        DrawLineBand(pressPoint, lineEnd);
      }
    } else if (IsBrushShape(shape)) {
      // The direction is held in window coordinates and converted afterwards, so the line looks
      // straight to the user in a turned view as well.
      if (KeyHeld(VK_SHIFT)) window = HoldDirection(window);
      const KxPoint page = v->WindowToPagePoint(window.x, window.y);
      if (page != lastStamp) {
        // With pressure switched off each sample counts as full pressure, 1; otherwise the pen's
        // value is kept within 0..1.
        float pressure = pressureOn ? static_cast<float>(event->packet.pressure) : 1.0f;
        pressure = std::clamp(pressure, 0.0f, 1.0f);
        if (delayedStamps > 0) {
          // The first movement only arms the stroke; the second stamps a dot.
          if (--delayedStamps == 0) {
            // Moving lastStamp to this sample gives the segment equal ends, which makes it a dot.
            // From the third moved sample on, each segment starts where the previous one stopped.
            // A press released before the second moved sample has painted nothing, so no effect is
            // applied.
            lastStamp = page;
            lastPressure = pressure;
            StampTo(page, pressure);
          }
        } else {
          StampTo(page, pressure);
        }
      }
    }
  }
  PKDrawTool::OnDrag(event);
}

void PKFilterTool::OnButtonUp(PKToolEvent* event) {
  directionLocked = 0;
  PKPageEditView* v = GetView();
  const int shape = AreaShape();
  // A polygon is closed by a press, a double click or the Enter key, so releasing the button has
  // nothing to settle.
  if (shape == kPolygon || !v) {
    PKDrawTool::OnButtonUp(event);
    return;
  }
  KxWaitCursor wait;
  KxPoint window(event->windowX, event->windowY);
  PKLayer* work = GetDrawLayer();
  KxRect area(1, 1, 0, 0);
  int produced = 0;
  if (shape == kCurve && chordPending) {
    if (KeyHeld(VK_SHIFT)) window = ConstrainTo45(pressPoint, window);
    // Releasing the chord ends only the first phase. The early return leaves areaActive set and
    // the effect unapplied until the control point is clicked.
    chordPending = 0;
    chordStart = pressPoint;
    chordEnd = window;
    if (lineBandDrawn) DrawLineBand(pressPoint, lineEnd);
    // A chord from (10, 10) to (13, 12) spans 3 and 2 pixels, neither of them above kMinChord. No
    // control phase starts then, and the next press begins a new chord.
    if (std::abs(chordEnd.x - chordStart.x) > kMinChord || std::abs(chordEnd.y - chordStart.y) > kMinChord) {
      // With its control point halfway along the chord, the preview starts out as a straight band
      // and bends once the pointer moves.
      const KxPoint middle((chordStart.x + chordEnd.x) / 2, (chordStart.y + chordEnd.y) / 2);
      controlPoint = middle;
      DrawCurvePreview(controlPoint);
      controlPending = 1;
    }
    PKDrawTool::OnButtonUp(event);
    return;
  }
  // The release of the click that applied the curve.
  if (shape == kCurve && !controlPending) SetViewStroke(0);
  if (areaActive) {
    if (shape == kLasso) {
      if (!firstPending && window != lassoLast) AddPoint(v->WindowToPagePoint(window.x, window.y));
      if (points.size() > 1 && work) produced = FillPolygonArea(work, area);
      ClearPoints();
      firstPending = 0;
    } else if (shape == kRectangle) {
      if (rubberBandDrawn) DrawDragFeedback(0, 0, 1);
      // The corners are sorted, so the drag may run in any direction. ApplyRectangleArea goes
      // through ApplyAndEnd itself and leaves areaActive at 0.
      ApplyRectangleArea(KxRect(std::min(pressPoint.x, window.x), std::min(pressPoint.y, window.y),
                                std::max(pressPoint.x, window.x), std::max(pressPoint.y, window.y)));
    } else if (IsStraightLine(shape)) {
      if (KeyHeld(VK_SHIFT)) window = ConstrainTo45(pressPoint, window);
      if (lineBandDrawn) DrawLineBand(pressPoint, lineEnd);
      DrawStraightArea(v->WindowToPagePoint(pressPoint.x, pressPoint.y), v->WindowToPagePoint(window.x, window.y));
      // DrawStraightArea leaves its page rectangle in accumulated; the effect needs the same area
      // in the work layer's pixels.
      if (work) area = v->PageToLayerRect(accumulated, work), produced = !accumulated.IsRectEmpty();
    } else if (IsBrushShape(shape)) {
      if (work) area = v->PageToLayerRect(accumulated, work), produced = !accumulated.IsRectEmpty();
    }
  }
  // A rectangle and an applied curve have already closed their area, so the effect does not run
  // twice. A curve dropped because its layer was not drawable still has its area open, and it is
  // closed here with nothing produced.
  if (areaActive) ApplyAndEnd(area, produced);
  PKDrawTool::OnButtonUp(event);
}

void PKFilterTool::ApplyAndEnd(const KxRect& workRect, int produced) {
  PKLayer* work = GetDrawLayer();
  // A rectangle alone is not enough: the work image must also hold painted pixels, or the effect
  // is skipped and the views are only refreshed.
  if (produced && !workRect.IsRectEmpty() && work && ImageHasBlock(work->GetImage())) {
    try {
      ApplyEffect(work, workRect);
    } catch (...) {
      // The mask is wiped and the work layer restored before the exception goes on; BeginArea does
      // not clear the image, so a leftover mask would join the next area.
      EndArea();
      throw;
    }
  } else {
    RefreshViews();
  }
  EndArea();
}

void PKFilterTool::EndArea() {
  areaActive = 0;
  SetViewStroke(0);
  // The rectangle is copied because RedrawArea unites its argument into accumulated, which is
  // reset only afterwards. RestoreWorkLayer comes last: it moves the layer, while ClearMask still
  // has to map the page rectangle through the position at which the mask was drawn.
  const KxRect cleared = accumulated;
  if (ClearMask(GetDrawLayer(), cleared)) RedrawArea(cleared);
  accumulated = KxRect(1, 1, 0, 0);
  RestoreWorkLayer();
}

void PKFilterTool::RestoreWorkLayer() {
  PKLayer* work = GetDrawLayer();
  if (!work) return;
  // Undoes the display settings that BeginArea or FillPolygonArea gave the work layer and puts it
  // back at the current layer's position, or at (0, 0) when there is no current layer.
  work->SetOpacity(255);
  work->SetMainColor(0);
  const PKLayer* current = GetCurrentLayer();
  const KxPoint position = current ? current->GetPosition() : KxPoint(0, 0);
  work->SetPosition(position.x, position.y);
}

void PKFilterTool::RefreshViews() {
  if (PKPageEditView* v = GetView()) v->Update(1, 0);
}

// Wraps one pixel-changing step in an undo item. The checks come before BeginDraw, so a missing
// layer, image, page or view opens no item. The body answers with the page rectangle it changed,
// and an empty one leaves the layer unmarked. Since RedrawArea also adds that rectangle to
// accumulated, a step run from within ApplyEffect widens what EndArea clears.
void PKFilterTool::RunRasterStep(const RasterStep& body) {
  KxWaitCursor wait;
  PKLayer* layer = GetCurrentLayer();
  PKPageDocument* page = GetPage();
  PKPageEditView* v = GetView();
  if (!layer || !layer->GetImage() || !page || !v) return;
  // The undo item of the layer, named after the tool, with the layer's state before.
  BeginDraw();
  try {
    const KxRect pageRect = body(*layer, *page, *v);
    if (!pageRect.IsRectEmpty()) {
      AddChangedRect(pageRect);
      layer->MarkModified();
      RedrawArea(pageRect);
    }
    // An item that altered no pixel is dropped.
    FinishPendingDraw(1);
  } catch (...) {
    // The pending item is closed on this way out too, so that a failed step does not leave it open
    // for the next one.
    FinishPendingDraw(1);
    throw;
  }
}

// ---- Polygon keys and buttons ----

void PKFilterTool::EndPolygon() {
  // This forgets the polygon without drawing: bandDrawn is simply set to 0, so callers invert a
  // visible band away first.
  ClearPoints();
  SetViewStroke(0);
  polygonStarted = 0;
  firstPending = 0;
  bandDrawn = 0;
}

int PKFilterTool::OnDoubleClick(PKToolEvent* event) {
  if (AreaShape() == kPolygon && polygonStarted) {
    PKPageEditView* v = GetView();
    if (bandDrawn) DrawPolygonRubberBand(bandEnd);
    const KxPoint window(event->windowX, event->windowY);
    // On Windows a double click follows an ordinary press that has already placed a vertex here,
    // and comparing with the last vertex avoids placing it twice. When Enter leads here, the
    // pointer may be elsewhere, and its position then becomes the final vertex.
    const KxPoint last = points.empty() || !v ? KxPoint(-1, -1) : v->PageToWindowPoint(points.back().x, points.back().y);
    if (window != last) AddPoint(KxPoint(event->pageX, event->pageY));
    ApplyPolygonArea();
    EndPolygon();
    return 0;
  }
  return 1;
}

void PKFilterTool::OnRightButtonDown(PKToolEvent* event) {
  if (AreaShape() == kPolygon && polygonStarted) {
    if (bandDrawn) DrawPolygonRubberBand(bandEnd);
    // A right click takes back the last vertex; when only one is left, the whole polygon is given
    // up.
    if (points.size() <= 1) {
      EndPolygon();
    } else {
      points.pop_back();
      // The next band has to start at the vertex that is now the last one.
      if (PKPageEditView* v = GetView()) bandOrigin = v->PageToWindowPoint(points.back().x, points.back().y);
    }
    RefreshViews();
  }
  PKDrawTool::OnRightButtonDown(event);
}

int PKFilterTool::ModifiersHeld() const {
  return KeyHeld(VK_SHIFT) || KeyHeld(VK_CONTROL) || KeyHeld(VK_MENU) ? 1 : 0;
}

int PKFilterTool::OnKeyDown(PKToolKeyEvent* event) {
  // Enter and Escape are passed on as mouse events at the pointer position carried by the key
  // event. Escape thus removes one vertex at a time rather than cancelling the polygon at once.
  // With Shift, Ctrl or Alt held, the keys go to the base tool.
  if (AreaShape() == kPolygon && polygonStarted && !ModifiersHeld()) {
    PKToolEvent e{};
    e.windowX = event->windowX, e.windowY = event->windowY;
    e.canvasX = event->canvasX, e.canvasY = event->canvasY;
    e.pageX = event->pageX, e.pageY = event->pageY;
    if (event->virtualKey == VK_RETURN) {
      OnDoubleClick(&e);
      return 0;
    }
    if (event->virtualKey == VK_ESCAPE) {
      OnRightButtonDown(&e);
      return 0;
    }
  }
  return PKDrawTool::OnKeyDown(event);
}

int PKFilterTool::OnKeyUp(PKToolKeyEvent* event) {
  // The cursor feedback stays, and the answer is 1, for as long as one of the three modifiers is
  // still down.
  if (!ModifiersHeld()) {
    EraseCursorFeedback();
    return 0;
  }
  (void)event;
  return 1;
}

void PKFilterTool::CancelOperation() {
  // The bands go first, because EndPolygon and ResetCurve clear the flags and points needed to
  // invert them away. EndArea then wipes a half-drawn mask without applying the effect.
  if (bandDrawn) DrawPolygonRubberBand(bandEnd);
  if (previewDrawn) DrawCurvePreview(controlPoint);
  if (lineBandDrawn) DrawLineBand(pressPoint, lineEnd);
  EndPolygon();
  ResetCurve();
  if (areaActive) EndArea();
}

// ---- Hovering ----

void PKFilterTool::OnMove(PKToolHoverEvent* event) {
  PKPageEditView* v = GetView();
  const int shape = AreaShape();
  if (v && shape == kPolygon && polygonStarted && !points.empty()) {
    KxPoint page(event->pageX, event->pageY);
    if (SnapPoint(page, 0)) {
      // The pointer snapped to a ruler or guide: the band ends there.
    }
    KxPoint end = v->PageToWindowPoint(page.x, page.y);
    KxPoint closing;
    // Near the first vertex the band jumps onto it, showing that a press there would close the
    // polygon.
    if (IsClosingPoint(page, closing, kCloseTolerance)) end = v->PageToWindowPoint(closing.x, closing.y);
    KxPoint moved;
    if (AutoScroll(KxPoint(event->windowX, event->windowY), &moved)) {
      // The scroll repainted the view: no band is left, the placed edges are
      // drawn again, and the band runs between the same page points as before.
      bandDrawn = 0;
      DrawPolygonEdges();
      bandOrigin.Offset(moved.x, moved.y);
      end.Offset(moved.x, moved.y);
      DrawPolygonRubberBand(end);
    } else if (!bandDrawn || end != bandEnd) {
      // This is reached only when no band shows or its end has moved. Inverting again at an
      // unchanged end would take the band off the window.
      if (bandDrawn) DrawPolygonRubberBand(bandEnd);
      DrawPolygonRubberBand(end);
    }
  } else if (v && shape == kCurve && controlPending) {
    KxPoint window(event->windowX, event->windowY);
    KxPoint moved;
    if (AutoScroll(window, &moved)) {
      // The scroll took the preview away; the chord keeps its page points.
      previewDrawn = 0;
      window.Offset(moved.x, moved.y);
      chordStart.Offset(moved.x, moved.y);
      chordEnd.Offset(moved.x, moved.y);
      controlPoint = window;
      DrawCurvePreview(controlPoint);
    } else if (!previewDrawn || window != controlPoint) {
      if (previewDrawn) DrawCurvePreview(controlPoint);
      controlPoint = window;
      DrawCurvePreview(controlPoint);
    }
  }
  PKDrawTool::OnMove(event);
}

// ---- Size commands ----

int PKFilterTool::OnToolCommand(int command) {
  if (command != kCmdToolBrushSizePlus && command != kCmdToolBrushSizeMinus) return PKDrawTool::OnToolCommand(command);
  PKFilterToolParam* p = FilterParam();
  // A missing record still answers 0, so the size command counts as handled.
  if (!p) return 0;
  const double mm = p->effectSize.GetAs(KxLength::kUnitMillimeter);
  ApplySizeStep(p->effectSize, StepBrushSize(mm, command == kCmdToolBrushSizePlus ? 1 : 0),
                ShowsBrushCursor() && view && CanStart() == 1);
  return 0;
}

// ---- Cursor ----

void PKFilterTool::SetCursor(KxCursor& cursor, int, int) {
  const int shape = AreaShape();
  if (IsBrushShape(shape)) return;  // the brush outline stands for the cursor
  cursor.LoadCursorA(GetModuleHandleA(nullptr), shape == kLasso ? kLassoCursor : kCrossCursor);
  cursor.SetCursor(nullptr);
}

void PKFilterTool::DrawCursorShape(KxGdi* dc, int x, int y) {
  DrawBrushOutline(dc, x, y, outlineRect, EffectiveSize() / 2.0);
}

void PKFilterTool::DrawBrushOutline(KxGdi* dc, int x, int y, KxRect& out, double radiusInches) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  const double res = page ? page->GetPageInfo()->GetBaseResolution() : 600.0;
  const double zoom = v ? v->GetZoomScale() : 1.0;
  // The radius comes out in window pixels: 0.05 inch at a base resolution of 600 and zoom 0.5
  // gives 15. When the size follows the view, EffectiveSize has divided by the zoom and this
  // product cancels it.
  const double r = radiusInches * res * zoom;
  std::vector<POINT> shape;
  if (AreaShape() == kSquare) {
    const LONG h = static_cast<LONG>(std::lround(r));
    shape = {{x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}};
  } else {
    // Twenty points 18 degrees apart close the full 360 and stand for the circle.
    for (int k = 0; k < 20; ++k) {
      const double t = k * 18 * kDegree;
      shape.push_back(POINT{x + static_cast<LONG>(std::lround(r * std::cos(t))),
                            y + static_cast<LONG>(std::lround(r * std::sin(t)))});
    }
  }
  KxRect bounds(shape[0].x, shape[0].y, shape[0].x, shape[0].y);
  for (const POINT& p : shape) {
    bounds.left = std::min<LONG>(bounds.left, p.x);
    bounds.top = std::min<LONG>(bounds.top, p.y);
    bounds.right = std::max<LONG>(bounds.right, p.x);
    bounds.bottom = std::max<LONG>(bounds.bottom, p.y);
  }
  // Without a device context nothing is drawn, but the bounds are still worked out for the caller.
  // An outline at most 2 pixels wide and high gives way to a 3 by 3 frame.
  if (dc) {
    if (bounds.Width() > 2 || bounds.Height() > 2)
      dc->PolygonFill(shape.data(), static_cast<int>(shape.size()), 1, 0, 0, 1);
    else
      dc->FrameRect(x - 1, y - 1, x + 2, y + 2, 1, 0);
  }
  // The margin makes the reported rectangle cover what was drawn. When either side is under 6
  // pixels, four dots are set 8 pixels from the centre, so it grows from 3 to 10.
  int margin = 3;
  if (bounds.Width() < 6 || bounds.Height() < 6) {
    if (dc)
      for (const POINT& p : {POINT{x - 8, y}, POINT{x + 8, y}, POINT{x, y - 8}, POINT{x, y + 8}}) dc->SetPixel(p, 0);
    margin = 10;
  }
  out = bounds;
  out.InflateRect(margin, margin);
}

// ---- The work layer ----

void PKFilterTool::BeginArea(double sizeInches, int pressure) {
  pen = _VPEN{};
  const int shape = AreaShape();
  // The tip is 1 for the square brush and the square line, and 0 for the other shapes.
  pen.tipShape = static_cast<uint16_t>(shape == kLineRound || shape == kCurve ? 0 : shape == kLineSquare ? 1 : shape == kSquare ? 1 : 0);
  pen.tipRatio = 1.0f;
  pen.tipSize = static_cast<float>(sizeInches * 2400.0);
  strokeColor = kMaskColor;
  strokeFlags = 1;
  pressureOn = pressure;
  if (PKLayer* work = GetDrawLayer()) {
    work->SetOpacity(kWorkOpacity);
    work->SetMainColor(kWorkColor);
    // The work layer sits at the page origin while the mask is drawn, and RestoreWorkLayer moves
    // it back. The mask has to be wiped before that move.
    work->SetPosition(0, 0);
  }
  accumulated = KxRect(1, 1, 0, 0);
  delayedStamps = 2;
}

KxPoint PKFilterTool::PageToWorkUnits(const KxPoint& pagePoint, PKLayer* work, double& res) {
  KxVOffscreen* image = work->GetImage();
  // The resolution is handed back to the caller and falls back to 600 when the image has none. The
  // work layer itself must not be null. A layer pixel of 300 at resolution 600 becomes half of
  // kVectorUnitsPerInch.
  res = image && image->GetResolution() > 0 ? image->GetResolution() : 600.0;
  PKPageEditView* v = GetView();
  const KxPoint l = v ? v->PageToLayerPoint(pagePoint.x, pagePoint.y, work) : pagePoint;
  return KxPoint(static_cast<int>(std::lround(l.x * kVectorUnitsPerInch / res)),
                 static_cast<int>(std::lround(l.y * kVectorUnitsPerInch / res)));
}

void PKFilterTool::StampTo(const KxPoint& pagePoint, float pressure) {
  PKLayer* work = GetDrawLayer();
  if (work && work->GetImage()) {
    KxRect clip;
    GetLayerDrawRect(clip, work);
    double res = 600.0;
    _VSTROKE samples[2] = {};
    const KxPoint a = PageToWorkUnits(lastStamp, work, res), b = PageToWorkUnits(pagePoint, work, res);
    // Each end carries its own pressure, the first one taken from the previous sample, so
    // neighbouring segments agree where they meet.
    samples[0].x = a.x, samples[0].y = a.y, samples[0].pressure = lastPressure, samples[0].ratio = 1.0f;
    samples[1].x = b.x, samples[1].y = b.y, samples[1].pressure = pressure, samples[1].ratio = 1.0f;
    KxRect changed(1, 1, 0, 0);
    if (!clip.IsRectEmpty() &&
        DrawSegments(work, nullptr, samples, 2, pen, strokeColor, static_cast<int>(strokeFlags), changed,
                     ActiveSelection(GetSelectArea()), clip) &&
        !changed.IsRectEmpty())
      RedrawArea(changed);
  }
  // The sample is remembered even when nothing was drawn, for instance outside the clip, so the
  // next segment starts from the pointer's latest place.
  lastStamp = pagePoint;
  lastPressure = pressure;
}

void PKFilterTool::RedrawArea(const KxRect& pageRect) {
  if (pageRect.IsRectEmpty()) return;
  // Each redrawn rectangle is collected here, so EndArea knows the whole extent of a stroke that
  // was painted in many pieces.
  UniteAccumulated(pageRect);
  if (GetView()) RedrawRect(pageRect);
}

int PKFilterTool::ClearMask(PKLayer* layer, const KxRect& pageRect) {
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image || pageRect.IsRectEmpty()) return 0;
  PKPageEditView* v = GetView();
  KxRect r = v ? v->PageToLayerRect(pageRect, layer) : pageRect;
  // One more pixel to the right and below makes up for rounding in the conversion, which could
  // otherwise leave a strip of mask behind. A right edge of 20 is cleared as 21.
  r.right += 1;
  r.bottom += 1;
  image->RectFill(r, 1, 0);
  return 1;
}

void PKFilterTool::DrawStraightArea(const KxPoint& from, const KxPoint& to) {
  PKLayer* work = GetDrawLayer();
  PKPageEditView* v = GetView();
  if (!work || !work->GetImage() || !v) return;
  KxRect clip;
  GetLayerDrawRect(clip, work);
  double res = 600.0;
  float angle = static_cast<float>(v->GetRotationAngle() * kDegree);
  // A flip on one axis reverses the sense of rotation, so the angle changes sign: 30 degrees
  // becomes -30. Flips on both axes cancel out and leave it at 30.
  if ((v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0)) angle = -angle;
  _VSTROKE samples[2] = {};
  const KxPoint a = PageToWorkUnits(from, work, res), b = PageToWorkUnits(to, work, res);
  samples[0] = _VSTROKE{a.x, a.y, 1.0f, angle, 1.0f, 0, 0, 1, 0};
  samples[1] = _VSTROKE{b.x, b.y, 1.0f, angle, 1.0f, 0, 0x7FFFFFFF, 2, 0};
  KxRect changed(1, 1, 0, 0);
  if (clip.IsRectEmpty() ||
      !DrawSegments(work, nullptr, samples, 2, pen, kMaskColor, 1, changed, ActiveSelection(GetSelectArea()), clip))
    changed = KxRect(1, 1, 0, 0);
  // The rectangle is assigned, not united, because a straight line is drawn once per area. A
  // failed or fully clipped draw leaves it empty, which the caller takes as nothing produced.
  accumulated = changed;
  if (!changed.IsRectEmpty()) RedrawRect(changed);
}

// ---- Polygon, lasso and rectangle ----

int PKFilterTool::IsClosingPoint(const KxPoint& pagePoint, KxPoint& out, int tolerance) {
  out = pagePoint;
  PKPageEditView* v = GetView();
  if (points.size() <= 1 || !v) return 0;
  // Closeness is measured in window pixels, so the reach feels the same at each zoom. On success
  // the first vertex is returned exactly, not the nearby pointer position.
  const KxPoint p = v->PageToWindowPoint(pagePoint.x, pagePoint.y);
  const KxPoint first = v->PageToWindowPoint(points.front().x, points.front().y);
  if (std::abs(p.x - first.x) <= tolerance && std::abs(p.y - first.y) <= tolerance) {
    out = points.front();
    return 1;
  }
  return 0;
}

void PKFilterTool::AddPoint(const KxPoint& pagePoint) {
  // Room is added 256 points at a time, so a long lasso trace does not reallocate for each sample.
  if (points.size() == points.capacity()) points.reserve(points.size() + 256);
  points.push_back(pagePoint);
}

// Swapping with an empty vector gives the memory back, whereas clear would keep the capacity.
void PKFilterTool::ClearPoints() { std::vector<KxPoint>().swap(points); }

int PKFilterTool::FillPolygonArea(PKLayer* layer, KxRect& out) {
  out = KxRect(1, 1, 0, 0);
  PKPageEditView* v = GetView();
  if (!layer || !layer->GetImage() || !v || points.empty()) return 0;
  // The mask shows in green while it is applied.
  layer->SetOpacity(kWorkOpacity);
  layer->SetMainColor(kWorkColor);
  layer->SetPosition(0, 0);
  std::vector<POINT> vertices;
  vertices.reserve(points.size());
  KxRect bounds;
  for (const KxPoint& p : points) {
    const KxPoint l = v->PageToLayerPoint(p.x, p.y, layer);
    vertices.push_back(POINT{l.x, l.y});
    // Each vertex counts as a rectangle of one pixel: (10, 20) gives (10, 20, 11, 21). Points
    // along a horizontal or vertical line therefore still have bounds with an area.
    if (vertices.size() == 1)
      bounds = KxRect(l.x, l.y, l.x + 1, l.y + 1);
    else
      bounds.UnionRect(bounds, KxRect(l.x, l.y, l.x + 1, l.y + 1));
  }
  KxRect canvas;
  GetLayerDrawRect(canvas, layer);
  KxRect grown = bounds;
  grown.InflateRect(1, 1);
  KxRect meet;
  // A polygon that lies wholly off the canvas is turned away before any drawing, and out stays
  // empty.
  if (canvas.IsRectEmpty() || !meet.IntersectRect(grown, canvas)) return 0;
  try {
    DrawShapeToRaster(layer, vertices.data(), static_cast<int>(vertices.size()), kMaskColor);
  } catch (...) {
    return 0;
  }
  out = bounds;
  out.InflateRect(5, 5);
  // The same area is kept twice: out in layer pixels for the effect, and accumulated in page
  // coordinates for the wipe in EndArea.
  accumulated = v->LayerToPageRect(out, layer);
  return 1;
}

void PKFilterTool::ApplyRectangleArea(const KxRect& windowRect) {
  PKPageEditView* v = GetView();
  if (!v) return;
  // The dragged rectangle becomes four page vertices and then takes the polygon's path. It is the
  // bounding rectangle on the page, so in a turned view it can cover more than was dragged.
  const KxRect page = v->WindowToPageBoundingRect(windowRect);
  points.clear();
  AddPoint(KxPoint(page.left, page.top));
  AddPoint(KxPoint(page.right, page.top));
  AddPoint(KxPoint(page.right, page.bottom));
  AddPoint(KxPoint(page.left, page.bottom));
  ApplyPolygonArea();
}

void PKFilterTool::ApplyPolygonArea() {
  KxWaitCursor wait;
  PKLayer* work = GetDrawLayer();
  KxRect area(1, 1, 0, 0);
  // Fewer than three vertices enclose nothing. ApplyAndEnd is still called, since it also
  // refreshes the views and closes the area.
  const int produced = points.size() >= 3 && work ? FillPolygonArea(work, area) : 0;
  ApplyAndEnd(area, produced);
}

// ---- Curve ----

void PKFilterTool::ResetCurve() {
  controlPoint = chordStart = chordEnd = KxPoint(0, 0);
  chordPending = 0;
  controlPending = 0;
  previewDrawn = 0;
}

void PKFilterTool::ApplyCurve() {
  PKLayer* layer = GetCurrentLayer();
  if (layer && layer->IsDrawable()) DrawCurveArea(chordStart, chordEnd, controlPoint);
  // The reset comes second because DrawCurveArea receives the three points by reference to the
  // very members that are cleared here.
  ResetCurve();
}

void PKFilterTool::DrawCurveArea(const KxPoint& start, const KxPoint& end, const KxPoint& control) {
  PKLayer* work = GetDrawLayer();
  PKPageEditView* v = GetView();
  if (!work || !work->GetImage() || !v) {
    EndArea();
    return;
  }
  double res = 600.0;
  auto units = [&](const KxPoint& window) {
    return PageToWorkUnits(v->WindowToPagePoint(window.x, window.y), work, res);
  };
  const KxPoint a = units(start), c = units(control), e = units(end);
  double length = 0;
  double px = a.x, py = a.y;
  // The curve's length is summed over 64 short chords in vector units. The weights are those of a
  // quadratic curve: halfway along, the ends count a quarter each and the control point a half.
  for (int i = 1; i <= 64; ++i) {
    const double t = i / 64.0, u = 1 - t;
    const double x = u * u * a.x + 2 * u * t * c.x + t * t * e.x, y = u * u * a.y + 2 * u * t * c.y + t * t * e.y;
    length += std::hypot(x - px, y - py);
    px = x, py = y;
  }
  float angle = static_cast<float>(v->GetRotationAngle() * kDegree);
  if ((v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0)) angle = -angle;
  // The 64 entries are spread evenly from 0 to the full length, hence the division by 63: a length
  // of 630 puts them 10 apart. The pressure is 1 throughout, so pen pressure has no part in a
  // curve.
  std::vector<_VVPRESSURE> entries(64);
  for (int i = 0; i < 64; ++i)
    entries[i] = _VVPRESSURE{1.0f, 1.0f, angle, static_cast<float>(length * i / 63.0)};
  const _VCURVE piece{a.x, a.y, c.x, c.y, e.x, e.y, static_cast<float>(length), 0, 64, 0};
  KxRect clip;
  GetLayerDrawRect(clip, work);
  KxRect changed(1, 1, 0, 0);
  const int drawn = !clip.IsRectEmpty() &&
                    DrawSegmentsPressure(work, nullptr, &piece, 1, entries.data(), pen, kMaskColor,
                                         static_cast<int>(strokeFlags | 1), changed,
                                         ActiveSelection(GetSelectArea()), clip, 0) &&
                    !changed.IsRectEmpty();
  KxRect area(1, 1, 0, 0);
  if (drawn) {
    accumulated = changed;
    RedrawRect(changed);
    // The drawing reports page coordinates, while ApplyAndEnd expects the work layer's pixels.
    // When nothing was drawn the area stays inverted and no effect runs.
    area = v->PageToLayerRect(changed, work);
  }
  ApplyAndEnd(area, drawn);
}

// ---- Feedback drawn on the window ----

void PKFilterTool::SetViewStroke(int on) {
  if (PKPageEditView* v = GetView()) v->toolStroke = on ? 1 : 0;
}

void PKFilterTool::DrawLassoSegment(const KxPoint& from, const KxPoint& to) {
  if (KxGdi* dc = BeginViewDraw()) {
    // This line is painted in solid black, not inverted, so drawing it again does not remove it;
    // it stays until the view is repainted.
    dc->DrawLine(from.x, from.y, to.x, to.y, 1, 0xFF000000u);
    EndViewDraw(dc);
  }
}

void PKFilterTool::DrawPolygonEdges() {
  PKPageEditView* v = GetView();
  if (!v || points.size() < 2) return;
  std::vector<POINT> line;
  line.reserve(points.size());
  for (const KxPoint& p : points) {
    const KxPoint w = v->PageToWindowPoint(p.x, p.y);
    // Neighbouring points that fall on the same window pixel are merged, as happens to a fine
    // trace in a small view. If fewer than two remain, nothing is drawn.
    if (line.empty() || line.back().x != w.x || line.back().y != w.y) line.push_back(POINT{w.x, w.y});
  }
  if (line.size() < 2) return;
  if (KxGdi* dc = BeginViewDraw()) {
    dc->DrawLine(line.data(), static_cast<int>(line.size()), 1, 0xFF000000u);
    EndViewDraw(dc);
  }
}

void PKFilterTool::DrawLineBand(const KxPoint& a, const KxPoint& b) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  KxGdi* dc = BeginViewDraw();
  if (!dc || !v) {
    lineBandDrawn = 0;
    return;
  }
  const PKFilterToolParam* p = FilterParam();
  const double res = page ? page->GetPageInfo()->GetBaseResolution() : 600.0;
  int width = static_cast<int>(std::lround(EffectiveSize() * res));
  if (!p || p->syncViewScale != 1) width = v->PageToWindowLength(width);
  dc->LockPort();
  dc->InvertLine(a.x, a.y, b.x, b.y, std::max(1, width));
  dc->UnlockPort();
  EndViewDraw(dc);
  // Each successful draw flips the flag, because the same call both shows the band and takes it
  // away.
  lineBandDrawn = !lineBandDrawn;
}

void PKFilterTool::DrawPolygonRubberBand(const KxPoint& end) {
  KxGdi* dc = BeginViewDraw();
  if (!dc) {
    bandDrawn = 0;
    return;
  }
  dc->LockPort();
  dc->InvertLine(bandOrigin.x, bandOrigin.y, end.x, end.y, 1);
  dc->UnlockPort();
  EndViewDraw(dc);
  // The end is recorded so that a later call with bandEnd inverts exactly the same line and erases
  // it.
  bandEnd = end;
  bandDrawn = !bandDrawn;
}

// The curve's band as one region: pieces laid across the curve, each
// quadrilateral sharing its sides with its neighbours, and a round cap on
// each end, united and inverted once, so that no pixel is inverted twice
// where pieces meet (drawn twice, it leaves the window as it was).
void PKFilterTool::DrawCurvePreview(const KxPoint& control) {
  KxGdi* dc = BeginViewDraw();
  if (!dc) {
    previewDrawn = 0;
    return;
  }
  // The quadratic curve taken as the cubic whose inner points lie at 0.67 of
  // the way from each end towards the control point.
  const double c1x = chordStart.x + 0.67 * (control.x - chordStart.x);
  const double c1y = chordStart.y + 0.67 * (control.y - chordStart.y);
  const double c2x = chordEnd.x + 0.67 * (control.x - chordEnd.x);
  const double c2y = chordEnd.y + 0.67 * (control.y - chordEnd.y);
  auto at = [&](double t) {
    const double u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return std::pair<double, double>(a * chordStart.x + b * c1x + c * c2x + d * chordEnd.x,
                                     a * chordStart.y + b * c1y + c * c2y + d * chordEnd.y);
  };
  double estimate = 0;
  for (int i = 1; i <= 4; ++i) {
    const auto a = at((i - 1) / 4.0), b = at(i / 4.0);
    estimate += std::hypot(b.first - a.first, b.second - a.second);
  }
  // About one piece is used for each 8 pixels of the estimated length, within 8 to 64: 200 pixels
  // give 25 pieces, 40 give 8 instead of 5, and 1000 give 64 instead of 125.
  const int pieces = std::clamp(static_cast<int>(estimate / 8), 8, 64);
  std::vector<std::pair<double, double>> samples;
  for (int i = 0; i <= pieces; ++i) samples.push_back(at(double(i) / pieces));
  // The direction of each piece; a piece of no length takes its neighbour's.
  std::vector<double> direction(pieces, 0.0);
  // The first piece has no earlier neighbour, so when it has no length it takes the direction of
  // the chord.
  for (int i = 0; i < pieces; ++i) {
    const double dx = samples[i + 1].first - samples[i].first, dy = samples[i + 1].second - samples[i].second;
    direction[i] = dx == 0 && dy == 0 ? (i > 0 ? direction[i - 1] : std::atan2(double(chordEnd.y - chordStart.y),
                                                                               double(chordEnd.x - chordStart.x)))
                                      : std::atan2(dy, dx);
  }
  // The side direction at each sample: halfway along the shorter arc between
  // the pieces on either side, turned by 90 degrees.
  const double half = std::max(1, curveWidth) / 2.0;
  std::vector<POINT> left(pieces + 1), right(pieces + 1);
  for (int i = 0; i <= pieces; ++i) {
    const double before = direction[std::max(0, i - 1)], after = direction[std::min(pieces - 1, i)];
    // The remainder brings the turn into the range from -180 to 180 degrees. Directions of 170 and
    // -170 differ by -340, which becomes 20, so the halfway direction is 180. A plain average
    // would give 0 and swap the left and right sides.
    const double turn = std::remainder(after - before, 2 * std::numbers::pi);
    const double side = before + turn / 2 + std::numbers::pi / 2;
    const double nx = std::cos(side) * half, ny = std::sin(side) * half;
    left[i] = POINT{static_cast<LONG>(std::lround(samples[i].first + nx)),
                    static_cast<LONG>(std::lround(samples[i].second + ny))};
    right[i] = POINT{static_cast<LONG>(std::lround(samples[i].first - nx)),
                     static_cast<LONG>(std::lround(samples[i].second - ny))};
  }
  // The band starts as an empty region and grows part by part. The helper takes over each part and
  // deletes it after the union, and it skips a part that could not be created.
  HRGN band = CreateRectRgn(0, 0, 0, 0);
  auto unite = [&](HRGN part) {
    if (!part) return;
    CombineRgn(band, band, part, RGN_OR);
    DeleteObject(part);
  };
  for (int i = 0; i < pieces; ++i) {
    const POINT quad[4] = {left[i], left[i + 1], right[i + 1], right[i]};
    unite(CreatePolygonRgn(quad, 4, WINDING));
  }
  // The cap is one pixel wider than the band. A width of 10 gives a box of 11, from 5 before the
  // end point to 6 after it.
  const int cap = std::max(1, curveWidth) + 1;
  for (const KxPoint& end : {chordStart, chordEnd})
    unite(CreateEllipticRgn(end.x - cap / 2, end.y - cap / 2, end.x - cap / 2 + cap, end.y - cap / 2 + cap));
  dc->LockPort();
  dc->InvertRgn(band);
  dc->UnlockPort();
  DeleteObject(band);
  EndViewDraw(dc);
  previewDrawn = !previewDrawn;
}

// This body changes nothing, so an area applied with it is merely wiped again. The rectangle
// arrives in the work layer's pixels. An exception may leave from here, since ApplyAndEnd closes
// the area before passing it on.
void PKFilterTool::ApplyEffect(PKLayer*, const KxRect&) {}

void PKFilterTool::DropVectorItem() {
  // The tool owns this item. Setting the pointer to null afterwards makes a second call harmless.
  delete vectorItem;
  vectorItem = nullptr;
}

}  // namespace PKTOOL
