/*
 * Lets the user reshape a pending transform frame of four corners and a centre, and resize a
 * panel's frame. BeginTransform stores the start corners and picks a handle with HitTest; OnDrag
 * sends each step to the drag method for that handle and mode, which moves the frame, records the
 * step and redraws the outline; the release renders the preview, and ApplyTransform commits or
 * cancels through the host. Steps go to the host's scan recorder if there is one, otherwise into
 * steps while an action is recorded. Panel frame editing, flagged in the view, branches off early
 * and changes the panel layer directly.
 */
#include "PKToolTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "PKCommandTable.h"
#include "KxAlert.h"
#include "KxCursor.h"
#include "KxGdi.h"
#include "KxLength.h"
#include "PKCommandStrings.h"
#include "PKDoItemFrameResize.h"
#include "PKGroupLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPlacementRecorder.h"
#include "PKQuadMap.h"
#include "PKTransformFrame.h"
#include "PKTransformGeometry.h"
#include "PKTransformHost.h"
#include "qzw/qzNumber.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

using G = PKTransformGeometry;

constexpr int kXorPen = 6;
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kMinFrameMm = 5.0;
constexpr uint32_t kFrameTooSmallAlert = 0x80000824u;  // string 2084
constexpr int kFrameResizeCommand = kNumLayerFrameResize;
constexpr uint32_t kFrameResizeName = 17060;
constexpr int kKeyEscape = 27, kKeyEnter = 13, kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;

PKTransformHost& BaseHost() {
  static PKTransformHost host;
  return host;
}

bool ShiftHeld() { return (::GetKeyState(VK_SHIFT) & 0x8000) != 0; }

// The test is a square with its borders included: a tolerance of 5 accepts 11 by 11 pixels around
// c.
bool InBox(KxPoint p, KxPoint c, int tolerance) {
  return std::abs(p.x - c.x) <= tolerance && std::abs(p.y - c.y) <= tolerance;
}

// Distance from p to the segment a-b when p projects strictly inside it.
bool NearSegment(KxPoint p, KxPoint a, KxPoint b, int tolerance) {
  const double dx = b.x - a.x, dy = b.y - a.y, dd = dx * dx + dy * dy;
  // A segment of no length has no direction, and the division below would be by zero.
  if (dd == 0.0) return false;
  const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / dd;
  // Points beyond either end are refused, since the corner boxes cover those. For a = (0,0), b =
  // (10,0) and p = (5,3), t is 0.5 and the distance 3.
  if (!(t > 0.0 && t < 1.0)) return false;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y) <= tolerance;
}

// Halving the difference truncates toward zero, so an odd span gives a result nearer to a: from 0
// to 5 it is 2, from 5 to 0 it is 3.
KxPoint Mid(KxPoint a, KxPoint b) { return KxPoint(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2); }

// Both parts are truncated toward zero: 0.5 times -5 gives -2.
KxPoint Scaled(double f, KxPoint v) { return KxPoint(static_cast<int>(f * v.x), static_cast<int>(f * v.y)); }

}  // namespace

// host starts at the shared base host and SetHost puts it back for null, so it is never null and
// the methods here use it unchecked. kind belongs to the base class and is therefore set in the
// body.
PKToolTransform::PKToolTransform() : PKTool(0), host(&BaseHost()) { kind = kKind; }

PKToolTransform::~PKToolTransform() = default;

void PKToolTransform::SetHost(PKTransformHost* h) { host = h ? h : &BaseHost(); }

// The frame is asked for anew each time instead of being kept, because a commit or cancel may end
// it. Null means no transform is pending.
PKTransformFrame* PKToolTransform::Frame() { return host->GetPendingTransform(GetPage()); }

int PKToolTransform::TransformMode() {
  PKPageEditView* v = GetView();
  return v ? v->transformMode : kModeNone;
}

int PKToolTransform::IsFrameEdit() {
  PKPageEditView* v = GetView();
  return v && v->frameEdit ? 1 : 0;
}

// Null also when the current layer is no panel, so callers must test it even while the view is in
// frame edit.
PKGroupLayer* PKToolTransform::FrameLayer() {
  PKPageEditView* v = GetView();
  if (!v || !v->frameEdit) return nullptr;
  PKLayer* layer = v->GetCurrentLayer();
  return layer && layer->GetTypeCode() == kLayerPanel ? dynamic_cast<PKGroupLayer*>(layer) : nullptr;
}

int PKToolTransform::StartFrameEdit(const KxRect& frame) {
  PKPageEditView* v = GetView();
  if (!v) return 0;
  v->frameEdit = 1;
  v->transformMode = kModeScale;
  // Dragging changes the panel at once, so the old rectangle is kept here for a cancel and for the
  // undo item.
  savedFrameRect = frame;
  // With no handle set, a drag that comes before a hover has found a corner changes nothing.
  handle = G::kNone;
  rotateRing = 0;
  return 1;
}

KxPoint PKToolTransform::ToView(KxPoint page) {
  PKPageEditView* v = GetView();
  return v ? v->PageToWindowPoint(page.x, page.y) : page;
}

// ---- Outline ----

void PKToolTransform::DrawOutline() {
  KxGdi* dc = BeginViewDraw();
  // Drawing the same figure twice removes it, so each call flips the flag. Without a drawing
  // context nothing has reached the screen, and the flag is cleared to say so.
  outlineDrawn = !outlineDrawn;
  if (!dc) {
    outlineDrawn = 0;
    return;
  }
  dc->LockPort();
  dc->PushROP(kXorPen);
  // The view's own box of a selection transform, handles included: the one
  // erases the other.
  PKPageView::DrawTransformFigure(*dc, frameView, centreView);
  dc->PopROP();
  dc->UnlockPort();
  EndViewDraw(dc);
}

void PKToolTransform::EraseOutline() {
  // Calling DrawOutline without this test would paint a box where none is shown.
  if (outlineDrawn) DrawOutline();
}

void PKToolTransform::ShowOutline() {
  PKTransformFrame* frame = Frame();
  if (!frame) return;
  // The old box is erased from the points still in frameView, so this has to come before they are
  // overwritten.
  EraseOutline();
  for (int i = 0; i < 4; ++i) frameView[i] = ToView(frame->GetCorner(i));
  // The fifth point repeats the first and closes the outline.
  frameView[4] = frameView[0];
  centreView = ToView(frame->GetCentre());
  DrawOutline();
}

void PKToolTransform::RefreshViews() {
  PKPageEditView* v = GetView();
  if (!v) return;
  v->Update(1, 1);
  // The pending paint is carried out now; done later, it would wipe the outline that is drawn
  // below.
  if (v->GetHandle()) ::UpdateWindow(v->GetHandle());
  // The repaint covered the outline. A view that shows the selection's
  // transform has drawn the box itself, where the frame is now.
  outlineDrawn = 0;
  if (!Frame()) return;
  if (v->ShowsTransformBox())
    TakeFrameFromView();
  else
    ShowOutline();
}

// Takes over the box the view has painted itself: the points and the flag are set as if
// DrawOutline had run, so that the next EraseOutline removes exactly that box.
void PKToolTransform::TakeFrameFromView() {
  PKTransformFrame* frame = Frame();
  if (!frame) return;
  for (int i = 0; i < 4; ++i) frameView[i] = ToView(frame->GetCorner(i));
  frameView[4] = frameView[0];
  centreView = ToView(frame->GetCentre());
  outlineDrawn = 1;
}

void PKToolTransform::GrowRedrawRect(PKTransformFrame* frame) {
  for (int i = 0; i < 4; ++i) {
    const KxPoint c = frame->GetCorner(i);
    // An all-zero rectangle stands for "nothing collected yet" and is replaced by the first
    // corner; joining with it would stretch the area to the page origin.
    if (redrawRect.IsRectEmpty() && redrawRect.left == 0 && redrawRect.right == 0) {
      redrawRect = KxRect(c.x, c.y, c.x + 1, c.y + 1);
      continue;
    }
    // Right and bottom are exclusive, hence the added 1: corners from (10,20) to (90,60) give left
    // 10, top 20, right 91 and bottom 61.
    redrawRect.left = std::min(redrawRect.left, c.x);
    redrawRect.top = std::min(redrawRect.top, c.y);
    redrawRect.right = std::max(redrawRect.right, c.x + 1);
    redrawRect.bottom = std::max(redrawRect.bottom, c.y + 1);
  }
}

// ---- Hit test ----

int PKToolTransform::HitTest(KxPoint p, KxPoint page, int tolerance) {
  if (IsFrameEdit()) {
    PKGroupLayer* panel = FrameLayer();
    PKPageEditView* v = GetView();
    if (!panel) return G::kNone;
    const KxRect r = panel->GetLayerRect();
    // The corners run top left, bottom left, bottom right, top right, the same order in which
    // DragFrameCorner reads the handle numbers.
    const KxPoint corners[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
    for (int i = 0; i < 4; ++i) {
      const KxPoint c = v->LayerToPagePoint(corners[i].x, corners[i].y, panel);
      // The comparison is made in window pixels, so the grab area stays equally large on screen at
      // each zoom.
      if (InBox(p, ToView(c), kTolerance)) return G::kCorner0 + i;
    }
    return G::kNone;
  }
  PKTransformFrame* frame = Frame();
  if (!frame) return G::kNone;
  KxPoint c[4], cv[4];
  for (int i = 0; i < 4; ++i) {
    c[i] = frame->GetCorner(i);
    cv[i] = ToView(c[i]);
  }
  // The order of the tests is the order of precedence: corners, edge midpoints, whole edges,
  // centre, inside, and last the ring around the frame. Where handles overlap on a small frame, a
  // corner wins.
  for (int i = 0; i < 4; ++i)
    if (InBox(p, cv[i], tolerance)) return G::kCorner0 + i;
  for (int i = 0; i < 4; ++i) {
    // Edge i joins corner i and corner i + 1, the last one returning to corner 0; the other
    // methods use the same numbering.
    const KxPoint a = cv[i], b = cv[(i + 1) % 4];
    if (InBox(p, KxPoint((a.x + b.x) / 2, (a.y + b.y) / 2), tolerance)) return G::kEdgeLeft + i;
  }
  for (int i = 0; i < 4; ++i)
    if (NearSegment(p, cv[i], cv[(i + 1) % 4], tolerance)) return G::kEdgeLeft + i;
  if (InBox(p, ToView(frame->GetCentre()), tolerance)) return G::kCentre;
  _QUADMAPINFO info;
  SetQuadMapInfo(&info, c);
  double u = 0.0, v = 0.0;
  // The inside test uses page coordinates and the corners' own quadrilateral, so it also holds for
  // a rotated or distorted frame.
  if (MapPointInQuad(&info, page.x, page.y, &u, &v)) return G::kInside;
  // A miss is tried again with three times the tolerance, and this limit ends the recursion: a
  // tolerance of 5 leads to one more call with 15, which stops here.
  if (tolerance >= 7) return G::kNone;
  const int ring = HitTest(p, page, tolerance * 3);
  // A handle met just by the wider test lies on the ring around the frame and means rotation.
  // Direct hits do not touch the flag, so callers clear rotateRing before they call.
  rotateRing = ring != G::kNone ? 1 : 0;
  return ring;
}

// ---- Start of a drag ----

int PKToolTransform::BeginTransform(const PKToolEvent* event, int notify) {
  // The panel mode keeps the handle of the last hover; the press is where
  // its drag starts from.
  if (IsFrameEdit()) {
    if (event) downView = lastView = KxPoint(event->windowX, event->windowY);
    return 1;
  }
  PKTransformFrame* frame = Frame();
  if (!frame) return 0;
  for (int i = 0; i < 4; ++i) {
    // These start corners are what scaling, skewing, perspective and typed values are computed
    // from, so the rounding of one step does not add up in the next.
    framePage[i] = frame->GetCorner(i);
    frameView[i] = ToView(framePage[i]);
  }
  framePage[4] = framePage[0];
  frameView[4] = frameView[0];
  const KxPoint centre = frame->GetCentre();
  centreView = ToView(centre);
  // The view's box is the outline the first drag step erases.
  if (PKPageEditView* v = GetView(); v && v->ShowsTransformBox()) outlineDrawn = 1;
  if (notify && host->HasOwnerView(frame->GetOwner())) host->SetOwnerStartFrame(frame->GetOwner(), framePage);
  if (event) {
    rotateRing = 0;
    handle = HitTest(KxPoint(event->windowX, event->windowY), KxPoint(event->pageX, event->pageY), kTolerance);
    // A press on nothing or on the centre draws no outline; a centre's drag
    // starts from the press, so a release there moves nothing.
    if (handle == G::kNone || handle == G::kCentre) {
      downView = lastView = KxPoint(event->windowX, event->windowY);
      return 1;
    }
  } else {
    // Calls without an event come from commands and arrow keys; they have no press to test, and
    // the centre serves as handle and start point.
    handle = G::kCentre;
  }
  // The area to repaint starts afresh with the frame as it is now and then grows until the next
  // start.
  redrawRect = KxRect(0, 0, 0, 0);
  GrowRedrawRect(frame);
  RefreshViews();
  KxPoint pointer = centre;
  if (event) {
    downView = lastView = KxPoint(event->windowX, event->windowY);
    downPage = lastPage = pointer = KxPoint(event->pageX, event->pageY);
  } else {
    downPage = lastPage = centre;
    downView = lastView = centreView;
  }
  // The first rotation step turns by the difference to this angle, so the frame does not jump when
  // it is grabbed.
  lastAngle = qzRotCalc(centre.x, centre.y, pointer.x, pointer.y);
  return 1;
}

// ---- Pointer ----

int PKToolTransform::Deactivate() {
  EraseOutline();
  return PKTool::Deactivate();
}

void PKToolTransform::OnButtonDown(PKToolEvent* event) {
  PKTransformFrame* frame = Frame();
  // BeginTransform handles panel editing itself before it looks for a frame, so having no frame
  // must lead there as well.
  if (!frame || frame->GetState() == 1) {
    BeginTransform(event, 1);
    return;
  }
  PKTool::OnButtonDown(event);
}

void PKToolTransform::OnDrag(PKToolEvent* event) {
  if (IsFrameEdit()) {
    DragFrameCorner(event);
    return;
  }
  PKTransformFrame* frame = Frame();
  // A frame in state 0 leaves the pointer and key input to the base tool; the other handlers below
  // make the same test.
  if (frame && frame->GetState() == 0) {
    PKTool::OnDrag(event);
    return;
  }
  // The centre and the ring are checked before the mode, so both work alike in each of the modes.
  if (handle == G::kCentre) {
    DragCentre(*event);
    return;
  }
  if (rotateRing) {
    DragRotate(*event);
    return;
  }
  switch (TransformMode()) {
    case kModeScale: DragScale(*event); break;
    case kModeRotate: DragRotate(*event); break;
    case kModeSkew: DragSkew(*event); break;
    case kModeFreeDistort: DragFreeDistort(*event); break;
    case kModePerspective: DragPerspective(*event); break;
    default: break;
  }
}

void PKToolTransform::DragFrameCorner(PKToolEvent* event) {
  PKGroupLayer* panel = FrameLayer();
  PKPageEditView* v = GetView();
  if (panel && handle >= G::kCorner0 && handle <= G::kCorner3) {
    // The panel's rectangle is kept in its layer's coordinates, so the pointer is converted before
    // it is compared.
    const KxPoint p = v->PageToLayerPoint(event->pageX, event->pageY, panel);
    KxRect r = panel->GetLayerRect();
    // A side stops at the opposite one: the frame can shrink to nothing but
    // never turns over.
    const bool left = handle == G::kCorner0 || handle == G::kCorner1;
    const bool top = handle == G::kCorner0 || handle == G::kCorner3;
    // With the right side at 100 and the pointer at 130, left becomes 100: the width is 0, not
    // negative.
    if (left)
      r.left = std::min(p.x, r.right);
    else
      r.right = std::max(p.x, r.left);
    if (top)
      r.top = std::min(p.y, r.bottom);
    else
      r.bottom = std::max(p.y, r.top);
    panel->SetPanelRect(r);
    v->Update(0, 1);
    // OnButtonUp compares the release with this position to see whether one more step is due.
    lastView = KxPoint(event->windowX, event->windowY);
  }
  // The base scrolls the view when the pointer leaves it.
  PKTool::OnDrag(event);
}

void PKToolTransform::DragCentre(const PKToolEvent& event) {
  PKTransformFrame* frame = Frame();
  const KxPoint viewPoint(event.windowX, event.windowY);
  // A pointer that has not moved makes no step, so ticks and the release do not record the same
  // centre twice.
  if (!frame || viewPoint == lastView) return;
  EraseOutline();
  const KxPoint page(event.pageX, event.pageY);
  frame->SetReferencePoint(page, 0);
  frame->Translate(KxPoint(0, 0), 1);
  ShowOutline();
  lastView = viewPoint;
  lastPage = page;
  if (PKPlacementRecorder* scan = host->GetRecordingScan())
    scan->RecordCentre(ToMillimetres(page.x, page.y), 1);
  else if (host->IsRecordingAction())
    steps.AddCentreStep(ToMillimetres(page.x, page.y), 1);
}

// A mouse drag's steps come with the stroke's ticks, and a release waiting
// is taken before a tick that is due: the pointer's last moves may have had no
// step yet. The release is where the pointer ended, so it is the drag's last
// step (nothing when the pointer has not moved since the last one).
void PKToolTransform::OnButtonUp(PKToolEvent* event) {
  if (IsFrameEdit()) {
    // The handle and position come from the last step; a release at the same place needs just the
    // repaint.
    if (event && KxPoint(event->windowX, event->windowY) != lastView) DragFrameCorner(event);
    RefreshViews();
    return;
  }
  PKTransformFrame* frame = Frame();
  if (frame && frame->GetState() == 0) {
    PKTool::OnButtonUp(event);
    return;
  }
  if (event) OnDrag(event);
  // Neither case has changed a corner, so the picture need not be rendered again and a repaint is
  // enough.
  if (handle == G::kNone || handle == G::kCentre)
    RefreshViews();
  else
    UpdatePreview(1, 1, 1, 1, 1, 1);
}

int PKToolTransform::OnDoubleClick(PKToolEvent* event) {
  if (IsFrameEdit()) {
    ApplyTransform(1);
    return 1;
  }
  PKTransformFrame* frame = Frame();
  if (frame && frame->GetState() == 0) return PKTool::OnDoubleClick(event);
  // The owning palette confirms; with no palette open the tool does.
  if (!host->ConfirmOwner(frame ? frame->GetOwner() : 0, 1)) ApplyTransform(1);
  return 1;
}

void PKToolTransform::OnMove(PKToolHoverEvent* event) {
  PKTransformFrame* frame = Frame();
  if (frame && frame->GetState() == 0) {
    PKTool::OnMove(event);
    return;
  }
  // HitTest sets the ring flag but does not reset it, so one left from the last hover would turn
  // the next drag into a rotation.
  rotateRing = 0;
  const KxPoint p(event->windowX, event->windowY);
  handle = HitTest(p, KxPoint(event->pageX, event->pageY), kTolerance);
  const int id = ChooseCursor(p);
  if (id < 0) return;
  cursorId = id;
  PKPageEditView* v = GetView();
  if (!v || !v->GetHandle()) return;
  KxCursor cursor(v->GetHandle());
  if (id == 0) {
    cursor.SetStandardCursor(0);
  } else {
    // A null module name means the program's executable, so these cursors come from there.
    cursor.LoadCursorA(GetModuleHandleA(nullptr), id);
    cursor.SetCursor(nullptr);
  }
}

// The cursor resource for the last hit test; 0 the system arrow, -1 unchanged.
int PKToolTransform::ChooseCursor(KxPoint viewPoint) {
  if (handle == G::kNone) return 0;
  if (handle == G::kInside) return kCursorInside;
  if (handle == G::kCentre) return kCursorCentre;
  // This relies on corner numbers lying below edge numbers; the values for none, inside and centre
  // have been dealt with above.
  const bool corner = handle <= G::kCorner3;
  const bool horizontalEdge = handle == G::kEdgeBottom || handle == G::kEdgeTop;
  const int mode = TransformMode();
  if (rotateRing || mode == kModeRotate) {
    PKTransformFrame* frame = Frame();
    const KxPoint c = frame ? ToView(frame->GetCentre()) : viewPoint;
    // The cursor follows the pointer's direction from the centre, so it turns as the pointer goes
    // round the frame.
    return G::RotationCursorId(qzRotCalc(c.x, c.y, viewPoint.x, viewPoint.y));
  }
  switch (mode) {
    case kModeScale:
      // Corners 0 and 2 lie on one diagonal and 1 and 3 on the other, so each pair shares a
      // cursor.
      if (handle == G::kCorner0 || handle == G::kCorner2) return 332;
      if (corner) return 330;
      return horizontalEdge ? 331 : 329;
    case kModeSkew:
    case kModePerspective:
      if (corner) return kCursorDistort;
      // The two edge cursors change places against scaling: the bottom edge shows 331 there and
      // 329 here.
      return horizontalEdge ? 329 : 331;
    case kModeFreeDistort: return kCursorDistort;
  }
  return -1;
}

// ---- Keys ----

int PKToolTransform::OnKeyDown(PKToolKeyEvent* event) {
  PKTransformFrame* frame = Frame();
  if (frame && frame->GetState() == 0) return PKTool::OnKeyDown(event);
  const int vk = event->virtualKey;
  if (vk == kKeyEscape || vk == kKeyEnter) {
    // Only a press ends the transform: the release of the Return that closed
    // an import's file dialog would otherwise commit the picture it places.
    if (event->down != 1) return 0;
    const int commit = vk == kKeyEnter ? 1 : 0;
    if (IsFrameEdit()) {
      ApplyTransform(commit);
      return 0;
    }
    if (!host->ConfirmOwner(frame ? frame->GetOwner() : 0, commit)) ApplyTransform(commit);
    return 0;
  }
  // The four arrow codes are consecutive, 37 to 40, so a range test is enough. Releases are
  // answered without a move.
  if (vk >= kKeyLeft && vk <= kKeyDown && event->down == 1) ArrowKey(vk);
  return 1;
}

void PKToolTransform::ArrowKey(int vk) {
  PKTransformFrame* frame = Frame();
  PKPageEditView* v = GetView();
  if (!frame || !v) return;
  const int vertical = vk == kKeyUp || vk == kKeyDown;
  // The distance is set in millimetres and becomes page pixels: 1 mm at 600 dpi is about 23.62.
  double d = KxLength(host->GetLayerMoveDistance(vertical), KxLength::kUnitMillimeter, 0.0)
                 .GetAsPixel(PageResolution());
  // The factor is applied before the truncation below, so with Shift those 23.62 pixels move the
  // frame by 236 and not by ten times 23.
  if (ShiftHeld()) d *= 10.0;
  // The view may be turned, and the arrows are meant as seen on the screen. At 90 degrees the
  // right arrow gives dx near 0 and dy = -d in page coordinates.
  const double a = v->GetRotationAngle() * kDegToRad, cs = std::cos(a), sn = std::sin(a);
  double dx = 0.0, dy = 0.0;
  switch (vk) {
    case kKeyLeft: dx = -d * cs, dy = d * sn; break;
    case kKeyUp: dx = -d * sn, dy = -d * cs; break;
    case kKeyRight: dx = d * cs, dy = -d * sn; break;
    default: dx = d * sn, dy = d * cs; break;
  }
  const KxPoint delta(static_cast<int>(dx), static_cast<int>(dy));
  // This sets lastPage to the frame's centre and restarts the repaint area, so it must run before
  // the frame moves and before lastPage is used below.
  BeginTransform(nullptr, 1);
  EraseOutline();
  frame->Translate(delta, 1);
  // The recorded move uses the truncated delta, the same one the frame was moved by.
  const KxPoint to(lastPage.x + delta.x, lastPage.y + delta.y);
  RecordMove(lastPage, to, 1);
  ShowOutline();
  lastPage = to;
  lastView = ToView(to);
  RefreshViews();
}

// ---- Drags ----

template <class OnHandle>
int PKToolTransform::DragHandle(const PKToolEvent& event, OnHandle onHandle) {
  // The common part of the drags: it ends early when there is nothing to do, erases the outline,
  // moves the whole frame for a press inside, and leaves edges and corners to the given function.
  // 0 is answered just when no frame is pending.
  if (handle == G::kNone || handle == G::kCentre) return 1;
  if (KxPoint(event.windowX, event.windowY) == lastView) return 1;
  PKTransformFrame* frame = Frame();
  if (!frame) return 0;
  EraseOutline();
  const KxPoint page(event.pageX, event.pageY);
  if (handle == G::kInside) {
    // The step is the pointer's way since the last one; FinishDragStep then advances lastPage,
    // without which the same distance would be added again.
    frame->Translate(KxPoint(page.x - lastPage.x, page.y - lastPage.y), 1);
    RecordMove(lastPage, page, 1);
  } else {
    onHandle(frame, page);
  }
  FinishDragStep(event);
  return 1;
}

int PKToolTransform::DragScale(const PKToolEvent& event) {
  return DragHandle(event, [&](PKTransformFrame*, const KxPoint& page) {
    const int proportional = ShiftHeld() || keepProportions == 1;
    if (keepProportions == 1) {
      static const int kAsCorner[4] = {G::kCorner1, G::kCorner2, G::kCorner2, G::kCorner3};
      // An edge cannot be pulled alone while the proportions are locked, so it is replaced by one
      // of its corners: left by corner 1, bottom and right by corner 2, top by corner 3. The
      // handle stays changed for the rest of the drag.
      if (handle >= G::kEdgeLeft) handle = kAsCorner[handle - G::kEdgeLeft];
    }
    PKEdgeLine lines[4];
    // The lines come from the start corners and the pointer's present place, so the result does
    // not depend on how many steps the drag took.
    G::BuildEdgeLines(framePage, lines);
    KxPoint out[4];
    G::ComputeScaleCorners(handle, proportional, page.x, page.y, lines, framePage, out);
    MoveCorners(out);
  });
}

// MoveCorner for all four when any differs, with the corner step recorded.
void PKToolTransform::MoveCorners(const KxPoint corners[4]) {
  PKTransformFrame* frame = Frame();
  KxPoint previous[4];
  bool changed = false;
  for (int i = 0; i < 4; ++i) {
    previous[i] = frame->GetCorner(i);
    changed = changed || previous[i] != corners[i];
  }
  // Unchanged corners would otherwise add an empty step to the recording.
  if (!changed) return;
  for (int i = 0; i < 4; ++i) frame->MoveCorner(i, corners[i], 1);
  // RecordCornerMoves reads the new corners from the frame, so the old ones are saved before the
  // moves and the recording follows them.
  RecordCornerMoves(previous, 1);
}

// A corner handle moves that corner alone, an edge handle the two corners it joins: the top edge,
// number 3, moves corners 3 and 0.
void PKToolTransform::MoveHandleCorners(PKTransformFrame* frame, const KxPoint out[4], const KxPoint previous[4]) {
  if (handle <= G::kCorner3) {
    frame->MoveCorner(handle - G::kCorner0, out[handle - G::kCorner0], 1);
  } else {
    const int a = handle - G::kEdgeLeft, b = (a + 1) % 4;
    frame->MoveCorner(a, out[a], 1);
    frame->MoveCorner(b, out[b], 1);
  }
  RecordCornerMoves(previous, 1);
}

void PKToolTransform::FinishDragStep(const PKToolEvent& event) {
  // The outline is shown at the new corners before the pointer's position becomes the start of the
  // next step.
  ShowOutline();
  lastView = KxPoint(event.windowX, event.windowY);
  lastPage = KxPoint(event.pageX, event.pageY);
}

int PKToolTransform::DragRotate(const PKToolEvent& event) {
  return DragHandle(event, [&](PKTransformFrame* frame, const KxPoint& page) {
    const KxPoint c = frame->GetCentre();
    const double theta = qzRotCalc(c.x, c.y, page.x, page.y);
    const int shift = ShiftHeld() ? 1 : 0;
    double recorded;
    if (shift) {
      // With Shift the angle is a snapped absolute one, and the last argument of Rotate and of the
      // recorded step says so.
      const double phi = G::SnapTo45(theta);
      frame->Rotate(phi, 1, 1);
      recorded = phi;
      // Keeping the snapped angle lets a drag go on from there when Shift is let go: the next step
      // turns by theta less this angle.
      lastAngle = phi;
    } else {
      // Free rotation adds the change since the last step: going from 0.5 to 0.7 radians turns the
      // frame by 0.2.
      frame->Rotate(theta - lastAngle, 1, 0);
      recorded = theta - lastAngle;
      lastAngle = theta;
    }
    RecordRotation(recorded, 1, shift);
  });
}

int PKToolTransform::DragFreeDistort(const PKToolEvent& event) {
  return DragHandle(event, [&](PKTransformFrame* frame, const KxPoint& page) {
    KxPoint previous[4], out[4];
    // out starts as a copy of the present corners, so those the handle does not touch keep their
    // places.
    for (int i = 0; i < 4; ++i) previous[i] = out[i] = frame->GetCorner(i);
    if (handle <= G::kCorner3) {
      out[handle - G::kCorner0] = page;
    } else {
      // An edge moves by the pointer's step, both ends alike.
      const int a = handle - G::kEdgeLeft, b = (a + 1) % 4;
      const int dx = page.x - lastPage.x, dy = page.y - lastPage.y;
      out[a] = KxPoint(previous[a].x + dx, previous[a].y + dy);
      out[b] = KxPoint(previous[b].x + dx, previous[b].y + dy);
    }
    MoveHandleCorners(frame, out, previous);
  });
}

int PKToolTransform::DragSkew(const PKToolEvent& event) {
  return DragHandle(event, [&](PKTransformFrame* frame, const KxPoint& page) {
    KxPoint eight[8], out[4], previous[4];
    // The points are taken from the start frame, and just the handle's own corners are moved to
    // the result.
    G::EightPoints(framePage, eight);
    G::SkewCorners(handle, page, eight, out);
    for (int i = 0; i < 4; ++i) previous[i] = frame->GetCorner(i);
    MoveHandleCorners(frame, out, previous);
  });
}

int PKToolTransform::DragPerspective(const PKToolEvent& event) {
  return DragHandle(event, [&](PKTransformFrame* frame, const KxPoint& page) {
    KxPoint eight[8], out[4], previous[4];
    G::EightPoints(framePage, eight);
    G::PerspectiveCorners(handle, page, eight, out);
    for (int i = 0; i < 4; ++i) previous[i] = frame->GetCorner(i);
    // Perspective moves corners opposite the handle too, so all four are set here instead of going
    // through MoveHandleCorners.
    for (int i = 0; i < 4; ++i) frame->MoveCorner(i, out[i], 1);
    RecordCornerMoves(previous, 1);
  });
}

// ---- Numeric entry ----

int PKToolTransform::SetResizeNumeric(double dx, double dy, double widthChange, double heightChange) {
  // The offsets are in page pixels, the size changes in percent, and all are measured from the
  // corners BeginTransform stored, so that has to run first. All zeros put the start frame back;
  // if an offset is given, the size changes are not used.
  PKTransformFrame* frame = Frame();
  if (!frame) return 0;
  EraseOutline();
  int result = 0;
  if (dx == 0.0 && dy == 0.0 && widthChange == 0.0 && heightChange == 0.0) {
    for (int i = 0; i < 4; ++i) frame->MoveCorner(i, framePage[i], 1);
  } else if (dx != 0.0 || dy != 0.0) {
    // Typed values replace each other: the frame goes to the one the
    // change started from, moved by the whole value.
    const KxPoint move(static_cast<int>(dx), static_cast<int>(dy));
    const KxPoint now = frame->GetCorner(0);
    // If corner 0 started at 100, now lies at 130 and 50 is typed, the frame moves by 100 + 50 -
    // 130 = 20 and ends at 150.
    frame->Translate(KxPoint(framePage[0].x + move.x - now.x, framePage[0].y + move.y - now.y), 1);
    // The origin is converted as well and subtracted, which leaves a pure distance.
    const KxPointD from = ToMillimetres(0.0, 0.0), to = ToMillimetres(dx, dy);
    const KxPointD offset(to.x - from.x, to.y - from.y);
    if (PKPlacementRecorder* scan = host->GetRecordingScan())
      scan->RecordMove(offset, 1, 1);
    else if (host->IsRecordingAction())
      steps.AddMoveStep(offset, 1, 1);
    result = move.x != 0 || move.y != 0 ? 1 : 0;
  } else {
    // Sizes are taken from the frame the change started from, so that each
    // typed value replaces the one before instead of adding to it.
    KxPoint previous[4], c[4];
    for (int i = 0; i < 4; ++i) {
      previous[i] = frame->GetCorner(i);
      c[i] = framePage[i];
    }
    bool degenerate = false;
    for (int i = 0; i < 4; ++i) {
      const KxPoint a = previous[i], b = previous[(i + 1) % 4];
      // An edge under 2 pixels in both directions marks a collapsed frame; it is then recorded by
      // its corners' moves instead of by scale factors.
      degenerate = degenerate || (std::abs(a.x - b.x) < 2 && std::abs(a.y - b.y) < 2);
    }
    double hx = 0.0, hy = 0.0;
    if (widthChange != 0.0) {
      const KxPoint* f = framePage;
      // The width runs from the middle of the left edge to the middle of the right one, so the
      // change follows the frame's own direction even when it is rotated.
      const double lx = f[0].x + (f[1].x - f[0].x) * 0.5, ly = f[0].y + (f[1].y - f[0].y) * 0.5;
      const double rx = f[2].x + (f[3].x - f[2].x) * 0.5, ry = f[2].y + (f[3].y - f[2].y) * 0.5;
      const double wx = (rx - lx) * widthChange, wy = (ry - ly) * widthChange;
      // Half of the change goes to each side, and the middle stays. With the edges at x 100 and
      // 300 and a change of 10, wx is 2000 and hx is 10: left goes to 90, right to 310, and the
      // width from 200 to 220.
      hx = wx * 0.005, hy = wy * 0.005;
      c[0] = KxPoint(static_cast<int>(f[0].x - hx), static_cast<int>(f[0].y - hy));
      c[1] = KxPoint(static_cast<int>(f[1].x - hx), static_cast<int>(f[1].y - hy));
      c[2] = KxPoint(static_cast<int>(f[2].x + (wx * 0.01 - hx)), static_cast<int>(f[2].y + (wy * 0.01 - hy)));
      c[3] = KxPoint(static_cast<int>(f[3].x + (wx * 0.01 - hx)), static_cast<int>(f[3].y + (wy * 0.01 - hy)));
    }
    if (heightChange != 0.0) {
      // The height is worked out from c, which already carries the new width, so both changes can
      // be given in one call.
      const double tx = c[3].x + (c[0].x - c[3].x) * 0.5, ty = c[3].y + (c[0].y - c[3].y) * 0.5;
      const double bx = c[1].x + (c[2].x - c[1].x) * 0.5, by = c[1].y + (c[2].y - c[1].y) * 0.5;
      const double vx = (bx - tx) * heightChange, vy = (by - ty) * heightChange;
      hx = vx * 0.005, hy = vy * 0.005;
      c[0] = KxPoint(static_cast<int>(c[0].x - hx), static_cast<int>(c[0].y - hy));
      c[3] = KxPoint(static_cast<int>(c[3].x - hx), static_cast<int>(c[3].y - hy));
      c[1] = KxPoint(static_cast<int>(c[1].x + (vx * 0.01 - hx)), static_cast<int>(c[1].y + (vy * 0.01 - hy)));
      c[2] = KxPoint(static_cast<int>(c[2].x + (vx * 0.01 - hx)), static_cast<int>(c[2].y + (vy * 0.01 - hy)));
    }
    for (int i = 0; i < 4; ++i) frame->MoveCorner(i, c[i], 1);
    // The automatic scan keeps no scale steps: it takes the corners' moves.
    if (host->GetRecordingScan()) {
      RecordCornerMoves(previous, 1);
    } else if (host->IsRecordingAction()) {
      if (degenerate)
        RecordCornerMoves(previous, 1);
      else
        steps.AddScaleStep((widthChange + 100.0) * 0.01, (heightChange + 100.0) * 0.01, G::kCentre, 1, 1);
    }
    // 1 tells the caller that the last offset computed reached at least a whole pixel in one
    // direction.
    result = std::fabs(hx) >= 1.0 || std::fabs(hy) >= 1.0 ? 1 : 0;
  }
  ShowOutline();
  return result;
}

int PKToolTransform::SetRotationNumeric(double degrees) {
  PKTransformFrame* frame = Frame();
  if (!frame) return 0;
  EraseOutline();
  if (degrees == 0.0) {
    // Zero means the frame as it was at the start, so the corners are restored exactly instead of
    // being turned back with rounding.
    for (int i = 0; i < 4; ++i) frame->MoveCorner(i, framePage[i], 1);
    lastAngle = 0.0;
  } else {
    double phi;
    if (ShiftHeld()) {
      int d = qzDouble2Int(degrees);
      // Shift cuts the angle down to a multiple of 45 toward zero: 100 becomes 90 and -50 becomes
      // -45.
      d -= d % 45;
      phi = d * kDegToRad;
      frame->Rotate(phi, 1, 1);
    } else {
      phi = degrees * kDegToRad;
      // A typed angle replaces the one before: 30 typed after 20 turns the frame by 10 more
      // degrees.
      frame->Rotate(phi - lastAngle, 1, 0);
    }
    // lastAngle is updated after this line, because the recorded step is the difference to the
    // angle before it.
    RecordRotation(phi - lastAngle, 1, 0);
    lastAngle = phi;
  }
  ShowOutline();
  return 1;
}

int PKToolTransform::SetScaleRotateNumeric(double widthPercent, double heightPercent, double degrees) {
  PKTransformFrame* frame = Frame();
  if (!frame) return 0;
  EraseOutline();
  // The percentages refer to the frame's reference corners, not to its present size, so entering
  // the same values again does not scale it further.
  const double a = widthPercent * 0.01, b = heightPercent * 0.01;
  KxPoint c[4], r[4], previous[4];
  for (int i = 0; i < 4; ++i) {
    previous[i] = c[i] = frame->GetCorner(i);
    r[i] = frame->GetReferenceCorner(i);
  }
  // One edge pair rebuilt about its current midpoints from the reference
  // frame's half-edges scaled by f.
  auto rebuild = [&](int i, int j, double f) {
    // The present edge keeps its midpoint and takes its length from the reference. With present
    // ends at 120 and 180, reference ends at 0 and 200 and f = 0.5, the midpoint is 150 and the
    // half-edges are 50 and -50, which gives 100 and 200.
    const KxPoint m = Mid(c[i], c[j]), rm = Mid(r[i], r[j]);
    const KxPoint hi = Scaled(f, KxPoint(rm.x - r[i].x, rm.y - r[i].y));
    const KxPoint hj = Scaled(f, KxPoint(rm.x - r[j].x, rm.y - r[j].y));
    c[i] = KxPoint(m.x - hi.x, m.y - hi.y);
    c[j] = KxPoint(m.x - hj.x, m.y - hj.y);
  };
  // The top and bottom edges take the width factor first; the left and right edges then take the
  // height factor on the corners that result.
  rebuild(0, 3, a);
  rebuild(1, 2, a);
  rebuild(0, 1, b);
  rebuild(2, 3, b);
  for (int i = 0; i < 4; ++i) frame->MoveCorner(i, c[i], 1);
  const double angle = degrees * kDegToRad;
  if (degrees != 0.0) {
    // The frame turns about the mean of its new corners, so this waits until the scaling is done.
    const int x = static_cast<int>((c[0].x + c[1].x + c[2].x + c[3].x) * 0.25);
    const int y = static_cast<int>((c[0].y + c[1].y + c[2].y + c[3].y) * 0.25);
    frame->RotateAbout(angle, x, y, 1, 0);
  }
  // The scan recorder receives the corners' total movement, turn included, while an action keeps
  // the two factors and the angle.
  if (host->GetRecordingScan())
    RecordCornerMoves(previous, 1);
  else if (host->IsRecordingAction())
    steps.AddScaleRotateStep(a, b, angle, G::kCentre, 1);
  ShowOutline();
  return 1;
}

// ---- Recording ----

double PKToolTransform::PageResolution() {
  PKPageDocument* page = GetPage();
  // Without a page the resolution is 0.0, which is handed on to the length conversions.
  return page ? page->GetPageInfo()->GetBaseResolution() : 0.0;
}

KxPointD PKToolTransform::ToMillimetres(double x, double y) {
  const double res = PageResolution();
  return KxPointD(KxLength(x, KxLength::kUnitPixel, res).GetAs(KxLength::kUnitMillimeter),
                  KxLength(y, KxLength::kUnitPixel, res).GetAs(KxLength::kUnitMillimeter));
}

void PKToolTransform::RecordMove(KxPoint from, KxPoint to, int merge) {
  PKPlacementRecorder* scan = host->GetRecordingScan();
  // Leaving early spares the conversion to millimetres on each drag step when nothing is being
  // recorded.
  if (!scan && !host->IsRecordingAction()) return;
  const KxPointD a = ToMillimetres(from.x, from.y), b = ToMillimetres(to.x, to.y);
  if (scan)
    scan->RecordMove(KxPointD(b.x - a.x, b.y - a.y), merge, 0);
  else
    steps.AddMoveStep(KxPointD(b.x - a.x, b.y - a.y), merge, 0);
}

void PKToolTransform::RecordResetStep() {
  if (PKPlacementRecorder* scan = host->GetRecordingScan())
    scan->RecordStart();
  else if (host->IsRecordingAction())
    steps.AddStartStep();
}

void PKToolTransform::RecordRotation(double angle, int merge, int absolute) {
  if (PKPlacementRecorder* scan = host->GetRecordingScan())
    scan->RecordRotation(angle, merge, absolute);
  else if (host->IsRecordingAction())
    steps.AddRotateStep(angle, merge, absolute);
}

void PKToolTransform::RecordCornerMoves(const KxPoint oldCorners[4], int merge) {
  PKTransformFrame* frame = Frame();
  PKPlacementRecorder* scan = host->GetRecordingScan();
  if (!frame || (!scan && !host->IsRecordingAction())) return;
  KxPointD offsets[4];
  for (int i = 0; i < 4; ++i) {
    const KxPoint c = frame->GetCorner(i);
    const KxPointD a = ToMillimetres(oldCorners[i].x, oldCorners[i].y), b = ToMillimetres(c.x, c.y);
    // The offsets are the new place less the old one, in millimetres, so they do not depend on the
    // page's resolution.
    offsets[i] = KxPointD(b.x - a.x, b.y - a.y);
  }
  if (scan)
    scan->RecordTransform(offsets, merge, 0);
  else
    steps.AddCornerStep(offsets, merge, 0);
}

// ---- Preview and end ----

int PKToolTransform::UpdatePreview(int notify, int r1, int r2, int r3, int r4, int r5) {
  PKTransformFrame* frame = Frame();
  if (!frame) return 0;
  steps.SetMergeSteps(0);
  host->RenderPreview(GetView(), frame, redrawRect);
  // The area is extended by the present corners and not replaced, so the places the frame has left
  // since BeginTransform are repainted along with the new one.
  GrowRedrawRect(frame);
  // One more pixel on each side is taken in, before the rectangle marks the view's cache as out of
  // date.
  redrawRect.InflateRect(1, 1);
  if (PKPageEditView* v = GetView()) v->MarkCacheDirty(&redrawRect);
  RefreshViews();
  // An owner view is told of the change on request; the five values pass through unchanged as its
  // refresh groups.
  if (notify == 1 && host->HasOwnerView(frame->GetOwner())) {
    const int groups[5] = {r1, r2, r3, r4, r5};
    host->RefreshOwnerView(frame->GetOwner(), groups);
  }
  return 1;
}

int PKToolTransform::ApplyFrameEdit(int commit) {
  PKGroupLayer* panel = FrameLayer();
  PKPageEditView* v = GetView();
  if (!panel) return 1;
  const KxRect r = panel->GetLayerRect();
  if (commit) {
    // The size is checked in millimetres at the panel's own resolution. At 600 dpi, 118 pixels are
    // just under 5 mm and refused, while 119 pass.
    const double res = panel->GetResolution();
    const double w = KxLength(std::abs(r.right - r.left), KxLength::kUnitPixel, res).GetAs(KxLength::kUnitMillimeter);
    const double h = KxLength(std::abs(r.bottom - r.top), KxLength::kUnitPixel, res).GetAs(KxLength::kUnitMillimeter);
    if (w < kMinFrameMm || h < kMinFrameMm) {
      KxAlert alert;
      alert.SetAlertID(kFrameTooSmallAlert, 0);
      alert.doAlert(nullptr);
      // Nothing has been changed up to here, so after the alert the edit goes on and the frame can
      // be enlarged.
      return 1;
    }
  }
  v->frameEdit = 0;
  v->transformMode = kModeScale;
  // The panel's box goes with the mode.
  v->SetCursorKind(0);
  PKPageDocument* page = GetPage();
  if (commit) {
    if (page) {
      auto item = std::make_unique<PKDoItemFrameResize>();
      pkNameUndoItem(item.get(), kFrameResizeName);
      // The panel already has its new rectangle, so the state before comes from the one saved in
      // StartFrameEdit.
      item->SaveBefore(panel->GetId(), savedFrameRect, panel->GetPosition());
      item->SaveAfter(r);
      // release gives up ownership of the item with this call, so it must not be used afterwards.
      page->AddUndoItem(item.release(), v);
    }
  } else {
    // The drags changed the panel directly, so a cancel has to set the old rectangle again.
    panel->SetPanelRect(savedFrameRect);
  }
  host->EnableProgram();
  v->Update(1, 1);
  if (v->GetHandle()) ::UpdateWindow(v->GetHandle());
  panel->PushModify();
  // The resize is complete by now; a failure while recording is shown to the user and does not
  // undo it.
  if (commit && host->IsRecordingAction()) {
    try {
      host->RecordCommandNumber(kFrameResizeCommand);
    } catch (...) {
      host->ShowCaughtException();
    }
  }
  if (host->IsPlaybackWaiting()) host->ClearPlaybackWait();
  // A playback that waits goes on in both cases, but a cancel also asks for it to stop.
  if (!commit && host->IsPlayingAction()) host->RequestPlaybackStop();
  handle = G::kNone;
  return 1;
}

int PKToolTransform::ApplyTransform(int commit) {
  if (IsFrameEdit()) return ApplyFrameEdit(commit);
  PKTransformFrame* frame = Frame();
  PKPageEditView* v = GetView();
  // The outline goes first, while frameView still matches what is on the screen.
  EraseOutline();
  // The commit may end the pending transform: read what is needed first.
  const int owner = frame ? frame->GetOwner() : 0;
  // A cancel the user asked for stops a playback that started the transform;
  // a confirmation without a change, taken back like a cancel, does not.
  const int askedToCancel = !commit;
  // A transform confirmed without a change is taken back like a cancel.
  if (commit && frame && !frame->HasSteps()) commit = 0;
  bool committed = false;
  if (commit) {
    try {
      host->CommitContent(v);
      // Reached only if the commit did not throw, so a failed transform is not recorded below.
      committed = true;
    } catch (...) {
      // The layers go back to what they were before the transform, and the
      // user learns why the transform was not kept.
      try {
        host->CancelContent(v);
      } catch (...) {
      }
      // When the inner handler has ended, the exception being handled is the commit's again, so
      // that one is shown and a failure of the cancel stays silent.
      host->ShowCaughtException();
    }
  } else {
    try {
      host->CancelContent(v);
    } catch (...) {
      host->ShowCaughtException();
    }
  }
  if (committed && host->IsRecordingAction()) {
    try {
      // A placement records the import that began it, with its steps (a
      // replay without them would lose where the picture went); any other
      // transform records itself when a palette owns it.
      if (!host->RecordPlacementCommand(steps.FromLastStart()) && host->HasOwnerView(owner))
        host->RecordTransformCommand(steps.FromLastStart());
    } catch (...) {
      host->ShowCaughtException();
    }
  }
  // The steps are dropped on each outcome, after the recording has read them, so the next
  // transform starts with an empty list.
  steps.Clear();
  if (askedToCancel && host->IsPlayingAction()) host->RequestPlaybackStop();
  // The playback that waited for this transform goes on.
  if (host->IsPlaybackWaiting()) host->ClearPlaybackWait();
  handle = G::kNone;
  rotateRing = 0;
  // The view shows the current selection again, and the page takes commands
  // and the rulers' keys again (a shown transform holds them off).
  if (v) {
    v->transformMode = kModeNone;
    v->SetOverlayPainter(0);
  }
  // The flag is cleared before the repaint, so no later call tries to erase a box that is no
  // longer there.
  outlineDrawn = 0;
  if (v) {
    v->Update(1, 1);
    if (v->GetHandle()) ::UpdateWindow(v->GetHandle());
  }
  return 1;
}

}  // namespace PKTOOL
