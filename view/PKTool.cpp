/*
 * Turns the page edit view's pointer and key events into the state and screen feedback that tools
 * share. A press stores the start point, movement past the threshold starts a drag, and the
 * release erases the rubber band and clears the state. The cursor outline and the rubber band are
 * drawn in an XOR mix between BeginViewDraw and EndViewDraw, so the flags and points recording
 * what is on screen must match it, or the next erase leaves a mark. Scrolling during a drag moves
 * the start point along with the page.
 */
#include "PKTool.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "KxCursor.h"
#include "KxGdi.h"
#include "KxString.h"
#include "PKDoItemRuler.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKToolHost.h"
#include "PKToolKindTable.h"
#include "PKUndoManager.h"
#include "PKViewHost.h"
#include "PKViewStrings.h"
#include "qzw/qzNumber.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// The pen mix in which a shape drawn twice leaves the pixels as they were.
constexpr int kXorMix = 7;
constexpr int kAutoScrollBorder = 20;
constexpr int kAutoScrollStep = 20;
// How near (view pixels) a snap line pulls a point.
constexpr int kSnapViewPixels = 16;

// The primary mouse button is held (the right one when the buttons are swapped).
bool PrimaryButtonHeld() {
  // GetAsyncKeyState reports the physical buttons and ignores swapping, so the primary button is
  // mapped here. Its high bit, seen as a negative value, means the button is down now.
  const int vk = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  return GetAsyncKeyState(vk) < 0;
}

// The view's client point of the cursor.
KxPoint CursorInView(PKPageEditView* view) {
  POINT p{0, 0};
  GetCursorPos(&p);
  if (view && view->GetHandle()) ScreenToClient(view->GetHandle(), &p);
  return KxPoint(p.x, p.y);
}

// Keeps a scroll step inside the range: the position stays in 0 .. total - visible.
int ClampStep(int step, int position, int total, int visible) {
  // At position 90 with total 300 and visible 200, a step of 20 would reach 110, past the limit of
  // 100, so 10 is returned. A position already at the limit gives 0.
  if (position + step < 0) return -position;
  if (position + step > total - visible) return total - visible - position;
  return step;
}

}  // namespace

PKTool::PKTool(uint32_t flags) : optionFlags(flags) {}

PKTool::~PKTool() {
  delete rulerItem;
  delete pendingContext;
}

// ---- Names ----

int PKTool::GetName(KxString& out, int flags) {
  if (!(flags & 1)) return 0;
  pkGetToolHost()->GetToolKindDisplayName(kind, out);
  return 1;
}

int PKTool::GetIconId(int flags) { return (flags & 4) ? pkGetToolHost()->GetToolKindIconId(kind, flags) : 0; }

int PKTool::GetDisplayName(KxString& out, int flags) {
  if (!(flags & 1)) return 0;
  PKToolHost* host = pkGetToolHost();
  KxString setting;
  // A tool named Pen with the setting Fine and the shortcut P reads "Pen [Fine](P)". Without a
  // setting the text comes from the virtual GetName, so a derived tool's own name appears in that
  // case.
  if (host->GetToolSettingName(this, setting)) {
    KxString name;
    host->GetToolKindDisplayName(kind, name);
    out = name;
    out += " [";
    out += setting;
    out += "]";
  } else {
    GetName(out, 1);
  }
  const uint32_t key = host->GetToolShortcut(kind);
  // The low byte of the shortcut word is the character shown; when it is 0 no parentheses are
  // added.
  if (key & 0xff) {
    const char text[4] = {'(', static_cast<char>(key & 0xff), ')', 0};
    out += text;
  }
  return 1;
}

int PKTool::ShowsBrushCursor() {
  return (optionFlags & kOptBrushCursor) && pkGetToolHost()->GetCursorType(kind) == 5 ? 1 : 0;
}

// ---- Activation ----

int PKTool::Activate() {
  view = GetActivePageEditView();
  return 1;
}

// Has to run while the tool's view is still the active one, since EraseCursorFeedback does nothing
// for another view.
int PKTool::Deactivate() {
  EraseCursorFeedback();
  return 1;
}

// ---- Pointer ----

void PKTool::OnButtonDown(PKToolEvent* event) {
  startPoint = lastPoint = KxPoint(event->windowX, event->windowY);
  dragging = 0;
  rubberBandDrawn = 0;
  buttonDown = 1;
}

// The event that crosses the threshold only sets the dragging state; scrolling and the rubber band
// begin with the next one. From a start at x 100, a move to 104 is still a click and 105 is a
// drag.
void PKTool::OnDrag(PKToolEvent* event) {
  const KxPoint p(event->windowX, event->windowY);
  if (dragging) {
    // Scrolling comes before the rubber band because it shifts startPoint and marks the band as
    // gone; the band is then drawn from the shifted corner.
    if ((optionFlags & kOptAutoScroll) && PrimaryButtonHeld()) AutoScroll(p, nullptr);
    if ((optionFlags & kOptRubberBand) && p != lastPoint) DrawDragFeedback(p.x, p.y, 0);
  } else if (std::abs(startPoint.x - p.x) > kDragThreshold || std::abs(startPoint.y - p.y) > kDragThreshold) {
    dragging = 1;
  }
  switch (kind) {
    case 2: case 24: case 26: case 27: case 31: case 37:
      if (GetView()) view->DrawSelectionOutline(nullptr);
      break;
    case 4: case 5: case 9: case 11: case 12: case 13: case 14:
      // Area tools: the navigator reads out the dragged extent.
      if (GetView()) view->DrawSelectionOutline(nullptr);
      pkGetViewHost()->ShowNavigatorDrag(&startPoint, &p);
      break;
    default:
      break;
  }
  // Updated last: DrawDragFeedback needs the previous point to find the rectangle it has to erase.
  lastPoint = p;
}

void PKTool::OnButtonUp(PKToolEvent*) {
  // Must come before the points are reset, since the rectangle to erase is rebuilt from startPoint
  // and lastPoint. With no band on screen it draws nothing.
  if (dragging) DrawDragFeedback(0, 0, 1);
  startPoint = lastPoint = KxPoint(0, 0);
  dragging = 0;
  rubberBandDrawn = 0;
  buttonDown = 0;
}

void PKTool::OnRightButtonDown(PKToolEvent* event) {
  startPoint = lastPoint = KxPoint(event->windowX, event->windowY);
  dragging = 0;
  rubberBandDrawn = 0;
}

// A right drag acts as hovering. lastPoint is set here as well, because an override of OnMove need
// not do it.
void PKTool::OnRightDrag(PKToolEvent* event) {
  PKToolHoverEvent hover{event->windowX, event->windowY, event->canvasX, event->canvasY, event->pageX, event->pageY};
  OnMove(&hover);
  lastPoint = KxPoint(event->windowX, event->windowY);
}

int PKTool::OnRightButtonUp(PKToolEvent*) {
  startPoint = lastPoint = KxPoint(0, 0);
  dragging = 0;
  rubberBandDrawn = 0;
  return 1;
}

void PKTool::OnMove(PKToolHoverEvent* event) {
  UpdateCursor(event->windowX, event->windowY);
  pkGetViewHost()->ShowNavigatorDrag(nullptr, nullptr);
  lastPoint = KxPoint(event->windowX, event->windowY);
}

void PKTool::OnLeave() { EraseCursorFeedback(); }

int PKTool::OnKeyDown(PKToolKeyEvent* event) {
  UpdateCursor(event->windowX, event->windowY);
  return 1;
}

int PKTool::OnKeyUp(PKToolKeyEvent* event) {
  UpdateCursor(event->windowX, event->windowY);
  return 1;
}

// ---- View, page and layer ----

PKPageEditView* PKTool::GetView() {
  if (!view) view = GetActivePageEditView();
  return view;
}

PKPageDocument* PKTool::GetPage() {
  PKPageEditView* v = GetView();
  return v ? v->GetDocument() : nullptr;
}

PKLayer* PKTool::GetCurrentLayer() {
  PKPageEditView* v = GetView();
  return v ? v->GetCurrentLayer() : nullptr;
}

PKSelectArea* PKTool::GetSelectArea() {
  PKPageDocument* page = GetPage();
  return page ? page->GetSelectArea() : nullptr;
}

// ---- Drawing into the view ----

KxGdi* PKTool::BeginViewDraw() {
  // A non-null result has to go back through EndViewDraw before the next call: both share the
  // single clipRegion member, and the window's device context is released only there.
  PKPageEditView* v = GetView();
  if (!v || !v->GetHandle()) return nullptr;
  HDC dc = ::GetDC(v->GetHandle());
  if (!dc) return nullptr;
  KxGdi* gdi = new KxGdi(dc);
  clipRegion.CreateRectRgn(v->GetViewRect(1));
  gdi->PushRgn(clipRegion);
  return gdi;
}

void PKTool::EndViewDraw(KxGdi* dc) {
  if (!dc) return;
  dc->PopRgn();
  clipRegion.Destroy();
  // The handle is copied out first, because ReleaseDC still needs it after the KxGdi object is
  // deleted.
  HDC hdc = *dc;
  delete dc;
  if (view && view->GetHandle()) ::ReleaseDC(view->GetHandle(), hdc);
}

// The first matching case wins: outside the view, tone drawing, kind 46 (whose cursor is left as
// it is), a tool that cannot start, the brush outline, and last the tool's own cursor through the
// virtual SetCursor.
void PKTool::UpdateCursor(int x, int y) {
  PKPageEditView* v = GetView();
  if (!v || !GetActivePageEditView() || !v->GetHandle()) return;
  KxCursor cursor(v->GetHandle());
  if (!v->IsPointInView(x, y)) {
    cursor.SetStandardCursor(0);
  } else if (pkGetToolHost()->IsToneColorInUse(this)) {
    // The pointer of drawing with the tone: the stroke will lay a new tone
    // layer. It takes the place of the brush outline, which goes first.
    if (feedbackDrawn) EraseCursorFeedback();
    cursor.SetCursor(LoadViewCursor(kToneCursorId));
  } else if (kind != 46) {
    if (!CanStart()) {
      cursor.LoadCursorA(IDC_NO);
      cursor.SetCursor(nullptr);
    } else if (ShowsBrushCursor()) {
      DrawCursorFeedback(&cursor, x, y, 0);
    } else {
      SetCursor(cursor, x, y);
    }
  }
}

void PKTool::SetCursor(KxCursor& cursor, int, int) {
  cursor.LoadCursorA(GetModuleHandleA(nullptr), cursorId);
  cursor.SetCursor(nullptr);
}

void PKTool::DrawCursorFeedback(KxCursor* cursor, int x, int y, int eraseOnly) {
  PKPageEditView* v = GetView();
  if (cursor && v && v->IsPointInView(x, y)) cursor->SetStandardCursor(-1);
  KxGdi* dc = BeginViewDraw();
  if (!dc) {
    // Nothing is on a screen that cannot be drawn on.
    feedbackDrawn = 0;
    return;
  }
  dc->LockPort();
  dc->PushROP(kXorMix);
  // Drawing the same shape at the stored point removes it, so DrawCursorShape must give the same
  // pixels as when the outline was drawn. Moving from x 50 to 60 draws at 50 to erase, then at 60.
  if (feedbackDrawn) DrawCursorShape(dc, feedbackX, feedbackY);
  if (eraseOnly) {
    feedbackDrawn = 0;
  } else {
    DrawCursorShape(dc, x, y);
    feedbackX = x;
    feedbackY = y;
    feedbackDrawn = 1;
  }
  dc->PopROP();
  dc->UnlockPort();
  EndViewDraw(dc);
}

void PKTool::EraseCursorFeedback() {
  // The coordinates are ignored when only erasing, and the null cursor leaves the mouse pointer
  // unchanged. If no outline is on screen, no pixel changes.
  if (ShowsBrushCursor() == 1 && view && view == GetActivePageEditView()) DrawCursorFeedback(nullptr, -1, -1, 1);
}

void PKTool::EraseCursorFeedbackOutside(const KxRect& rect) {
  // Right and bottom are exclusive: for a rectangle from 0 to 100, an outline centred at 99 is
  // inside and one at 100 is erased. Only the centre is tested, not the outline's extent.
  if (feedbackX < rect.left || feedbackY < rect.top || feedbackX >= rect.right || feedbackY >= rect.bottom)
    EraseCursorFeedback();
}

// Draws without erasing first, unlike DrawCursorFeedback: the repaint has already removed the old
// outline, and a second XOR there would bring it back.
int PKTool::DrawCursor(PKPageEditView* target) {
  if (!view || !GetActivePageEditView()) return 0;
  // While the tone pointer shows, no brush outline is drawn under it.
  if (ShowsBrushCursor() == 0 || pkGetToolHost()->IsToneColorInUse(this)) return 1;
  if (target != view || CanStart() == 0) return 0;
  const KxPoint p = CursorInView(view);
  if (!view->GetViewRect(1).PtInRect(p)) return 0;
  KxGdi* dc = BeginViewDraw();
  if (!dc) return 0;
  dc->LockPort();
  dc->PushROP(kXorMix);
  DrawCursorShape(dc, p.x, p.y);
  dc->PopROP();
  dc->UnlockPort();
  EndViewDraw(dc);
  feedbackX = p.x;
  feedbackY = p.y;
  feedbackDrawn = 1;
  return 1;
}

void PKTool::DrawCursorShape(KxGdi* dc, int x, int y) {
  dc->FrameCircle(KxRect(x - 10, y - 10, x + 10, y + 10), 1, 0);
}

// Sorts the corners, so a drag up or to the left gives the same rectangle as one down and to the
// right.
void PKTool::DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) {
  dc->FrameRect(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), 1, 0);
}

void PKTool::DrawDragFeedback(int x, int y, int eraseOnly) {
  KxGdi* dc = BeginViewDraw();
  if (!dc) {
    rubberBandDrawn = 0;
    return;
  }
  dc->LockPort();
  dc->PushROP(kXorMix);
  // The band on screen spans startPoint to lastPoint, so code that changes either point during a
  // drag must erase the band first or clear rubberBandDrawn, as AutoScroll does.
  if (rubberBandDrawn) DrawDragRect(dc, startPoint.x, startPoint.y, lastPoint.x, lastPoint.y);
  if (eraseOnly) {
    rubberBandDrawn = 0;
  } else {
    DrawDragRect(dc, startPoint.x, startPoint.y, x, y);
    rubberBandDrawn = 1;
  }
  dc->PopROP();
  dc->UnlockPort();
  EndViewDraw(dc);
}

KxRect PKTool::GetDragRect(int x, int y) const {
  return KxRect(std::min(startPoint.x, x), std::min(startPoint.y, y), std::max(startPoint.x, x),
                std::max(startPoint.y, y));
}

int PKTool::AutoScroll(KxPoint point, KxPoint* moved) {
  if (moved) *moved = KxPoint(0, 0);
  if (!pkGetToolHost()->IsPageAutoScroll()) return 0;
  PKPageEditView* v = GetView();
  if (!v) return 0;
  // The live cursor position decides; the value passed in is replaced.
  point = CursorInView(v);
  KxRect inner = v->GetViewRect(1);
  inner.DeflateRect(kAutoScrollBorder, kAutoScrollBorder);
  // In a view 800 pixels wide from 0, the inner area runs from 20 to 780: x 781 scrolls right by
  // 20, x 19 scrolls left by 20, and x 780 does not scroll.
  int dx = point.x > inner.right ? kAutoScrollStep : point.x < inner.left ? -kAutoScrollStep : 0;
  int dy = point.y > inner.bottom ? kAutoScrollStep : point.y < inner.top ? -kAutoScrollStep : 0;
  const KxRect visible = v->GetViewRect(1);
  if (dx) dx = ClampStep(dx, v->GetScrollX(), v->GetScrollWidth(), visible.Width());
  if (dy) dy = ClampStep(dy, v->GetScrollY(), v->GetScrollHeight(), visible.Height());
  // At the end of the scroll range the clamped steps are 0, so holding the pointer at the border
  // causes no further repaints.
  if (!dx && !dy) return 0;
  // The scroll repaints the whole view at once (the immediate scroll also
  // holds back progressive drawing itself); the tool's stroke flag is off
  // meanwhile, so the repaint is that of an idle view.
  const int32_t stroke = v->toolStroke;
  v->toolStroke = 0;
  v->ScrollBy(dx, dy, 1, 1);
  v->toolStroke = stroke;
  // The start point is in window pixels but belongs to a place on the page: after scrolling right
  // by 20, a start at x 300 becomes 280. The full repaint removed the rubber band, so its flag is
  // cleared to keep the next draw from erasing a band that is gone.
  startPoint.Offset(-dx, -dy);
  rubberBandDrawn = 0;
  if (moved) *moved = KxPoint(-dx, -dy);
  return 1;
}

int PKTool::SnapPoint(KxPoint& point, int isViewPoint) {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  if (!v || !page || !page->GetPageInfo()) return 0;
  // The search runs in page pixels; a view point is converted here and converted back only after a
  // line has snapped.
  KxPoint p = isViewPoint ? v->WindowToPagePoint(point.x, point.y) : point;
  // The reach is constant on screen, so its page length changes with the zoom. The minimum of 1
  // keeps snapping possible when the conversion gives 0.
  const int d = std::max(1, v->WindowToPageLength(kSnapViewPixels));
  KxTArray<PKPageDocument::_SNAPLINE_DATA> lines;
  // The page lists lines strictly inside the rectangle; one more pixel keeps
  // a line exactly d away.
  const RECT near{p.x - d - 1, p.y - d - 1, p.x + d + 1, p.y + d + 1};
  if (page->CollectSnapLines(lines, near) <= 0) return 0;
  const double base = page->GetPageInfo()->GetBaseResolution();
  // Each axis takes the strictly nearest line within d; x and y snap apart.
  int bestX = d + 1, bestY = d + 1;
  KxPoint snapped = p;
  for (int i = 0; i < lines.GetCount(); ++i) {
    // Line positions are scaled by the page's base resolution: 2.5 at 600 gives page pixel 1500.
    const int at = qzDouble2Int(lines[i].position * base);
    const int m = std::abs(at - (lines[i].vertical ? p.x : p.y));
    if (m > d) continue;
    if (lines[i].vertical && m < bestX) {
      bestX = m;
      snapped.x = at;
    } else if (!lines[i].vertical && m < bestY) {
      bestY = m;
      snapped.y = at;
    }
  }
  // The caller's point is left untouched when neither axis snapped.
  if (bestX > d && bestY > d) return 0;
  point = isViewPoint ? v->PageToWindowPoint(snapped.x, snapped.y) : snapped;
  return 1;
}

// ---- Pending drawing context ----

PKToolContext* PKTool::PrepareDrawContext(PKPageDocument* page) {
  // Pending drawing is finished before the context is refilled, because the open undo item reads
  // that context.
  if (page && page->GetUndoManager()) page->GetUndoManager()->FinishPendingDraw(1);
  // The same object is reused and reset to its defaults, so pointers from earlier calls stay valid
  // but now describe the new page. The tool keeps ownership.
  if (!pendingContext) pendingContext = new PKToolContext;
  *pendingContext = PKToolContext();
  pendingContext->document = page;
  pendingContext->page = page;
  pendingContext->backup = page ? page->GetLayerBackup() : nullptr;
  return pendingContext;
}

// Pointers handed out by PrepareDrawContext or GetPendingContext are invalid after this; the next
// PrepareDrawContext allocates a new context.
int PKTool::FreePendingContext() {
  if (!pendingContext) return 0;
  delete pendingContext;
  pendingContext = nullptr;
  return 1;
}

int IsDigitizingToolKind(int32_t kind) {
  const pktool::Row* row = pktool::Find(kind);
  // A kind that is not in the table answers 0, like one whose pen field is clear.
  return row && row->fields.pen ? 1 : 0;
}

}  // namespace PKTOOL
