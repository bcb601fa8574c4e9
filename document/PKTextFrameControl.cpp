#include "PKTextFrameControl.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKRulerLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "PKBitmap.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKTextLayer.h"
#include "win32/user_wnd.h"

namespace PKTOOL {
namespace {

// The high bit of the key state means the key is down; the low bit is the toggle state and is
// masked out.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// x truncated toward zero into int range.
int Trunc(double v) {
  constexpr double kLimit = 2147483647.0;
  // Written as a negated comparison so that NaN, which fails every comparison, also ends here. The
  // lower bound is -2147483647 rather than the smallest int, so a result can be negated without
  // overflow.
  if (!(v > -kLimit)) return -2147483647;
  if (v > kLimit) return 2147483647;
  return int(v);
}

// The box is half open: with k = 5 and p.x = 100 it takes px from 95 to 104, ten pixels in all.
bool InBox(int px, int py, const KxPoint& p, int k) {
  return p.x - k <= px && px < p.x + k && p.y - k <= py && py < p.y + k;
}

// The right and bottom edges lie outside, so a rectangle without width or height contains no
// point.
bool InRect(const KxRect& r, const KxPoint& p) {
  return r.left <= p.x && p.x < r.right && r.top <= p.y && p.y < r.bottom;
}

KxRect Union(const KxRect& a, const KxRect& b) {
  // An empty rectangle adds nothing. Without these two tests the default rectangle of an absent
  // layer would stretch the result to the page's origin.
  if (a.IsRectEmpty()) return b;
  if (b.IsRectEmpty()) return a;
  return KxRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
}

// Clears the marks but leaves the position, the saved position and the shown and active flags
// alone.
void ClearPoint(_CTRLPOINT& p) { p.selected = p.drag = 0; }

// The stored count is brought into the bounds of the point array before any loop uses it as a
// limit.
int ClampCount(const _TAILCTRLINFO& tail) { return std::clamp<int>(tail.count, 0, _TAILCTRLINFO::kMaxPoints); }

}  // namespace

PKTextFrameControl::PKTextFrameControl(PKPageDocument* owner) : PKBitmapControl(owner) {
  SetActive(1);
  ClearHandles();
  m_ownsTextLayer = 1;
}

PKTextFrameControl::~PKTextFrameControl() { ReleaseContents(); }

// Takes the layer out of the page's list; the callers here delete it themselves right afterwards.
// Does nothing without a layer or an owner document.
void PKTextFrameControl::RemoveFromPage(PKLayer* layer) {
  if (layer && GetOwnerDocument()) GetOwnerDocument()->RemoveLayer(layer, 0);
}

void PKTextFrameControl::ReleaseContents() {
  ReleaseOffscreen();
  // A preview layer still in the page's list is taken out before it goes, so
  // that the list never keeps a deleted layer.
  if (m_previewFrame) {
    RemoveFromPage(m_previewFrame);
    delete m_previewFrame;
    m_previewFrame = nullptr;
  }
  // The kept copy of the frame's picture is not a page layer, so it is freed directly without
  // touching the list.
  if (m_frameCopy) KxVOffscreen::DeleteOffscreen(m_frameCopy);
  m_frameCopy = nullptr;
  // A text layer that is not owned stays in the page and is merely forgotten here.
  if (m_textLayer && m_ownsTextLayer) {
    RemoveFromPage(m_textLayer);
    delete m_textLayer;
  }
  m_textLayer = nullptr;
  m_width = m_height = 0;
  m_resolution = 0;
}

// ---- Geometry --------------------------------------------------------------------

void PKTextFrameControl::ClearHandles() {
  for (_CTRLPOINT& h : m_handles) h = _CTRLPOINT();
  m_frame = _CTRLAREA();
  m_text = _CTRLAREA();
  m_tails.RemoveAll();
}

// Places the eight handles from m_frame.rect, which must be set first. Mode 1 also activates them
// and drops their selection and drag marks; any other mode just moves them, which a running drag
// needs so that its mark survives. The shown flags are not changed in either mode.
void PKTextFrameControl::RecomputeHandles(int mode) {
  const KxRect& r = m_frame.rect;
  const int cx = r.left + (r.right - r.left) / 2, cy = r.top + (r.bottom - r.top) / 2;
  // The order runs from the top left corner down the left side, along the bottom, up the right
  // side and back along the top. The handle constants and the cursor table in OnHover follow the
  // same order.
  const KxPoint at[kHandleCount] = {KxPoint(r.left, r.top),     KxPoint(r.left, cy),  KxPoint(r.left, r.bottom),
                                    KxPoint(cx, r.bottom),      KxPoint(r.right, r.bottom), KxPoint(r.right, cy),
                                    KxPoint(r.right, r.top),    KxPoint(cx, r.top)};
  for (int i = 0; i < kHandleCount; ++i) {
    m_handles[i].x = at[i].x;
    m_handles[i].y = at[i].y;
    if (mode == 1) {
      m_handles[i].active = 1;
      m_handles[i].selected = 0;
      m_handles[i].drag = 0;
    }
  }
}

// Mode 1 ties frame and text together and hides the handles. A hidden handle is neither hit by a
// press nor drawn, so a tied frame can be moved but not resized by the pointer.
void PKTextFrameControl::ShowHandles(int mode) {
  m_frameFollowsText = mode;
  for (_CTRLPOINT& h : m_handles) h.shown = mode == 1 ? 0 : 1;
}

void PKTextFrameControl::SetFrameRect(const KxRect& rect) {
  m_frame.rect = rect;
  m_frame.shown = m_frame.active = 1;
  // Mode 1 ends any handle drag that was under way.
  RecomputeHandles(1);
}

void PKTextFrameControl::SetTextRect(const KxRect& rect) { m_text.rect = rect; }

// Brings the size spanned by the top left and bottom right handles into range, keeping the side
// opposite handle i in place. It reads and writes the handles alone; m_frame.rect still holds the
// old rectangle, which OnDrag needs afterwards to work out the scale.
void PKTextFrameControl::EnforceFrameSize(int i) {
  const PKPageInfo* info = GetOwnerPageInfo();
  const double base = Base();
  // At a base resolution of 600 the smallest side is 20 pixels. The largest is the longer side of
  // the page, or the smallest size when there is no page information.
  const int minSize = Trunc(base / 30.0);
  int maxSize = minSize;
  if (info)
    maxSize = std::max({minSize, info->GetPageWidth().GetAsPixel(base), info->GetPageHeight().GetAsPixel(base)});
  _CTRLPOINT* h = m_handles;
  int l = h[kTopLeft].x, t = h[kTopLeft].y, r = h[kBottomRight].x, b = h[kBottomRight].y;
  const int w = r - l, ht = b - t;
  const int W = m_aspectWidth, H = m_aspectHeight;
  if (m_keepAspect && W > 0 && H > 0) {
    int L = 0;
    if (w > maxSize || ht > maxSize)
      L = maxSize;
    else if (w <= minSize || ht <= minSize)
      L = minSize;
    // L is the length given to the longer side; the other side follows from the aspect. With an
    // aspect of 400 by 200 and L = 5000, 5000/400 is less than 5000/200, so the frame becomes 5000
    // wide and 2500 high. L stays 0 when the size is in range and the edges are left as they are.
    if (L > 0) {
      int nw = 0, nh = 0;
      if (double(L) / W < double(L) / H) {
        nw = L;
        nh = Trunc(double(L) / W * H);
      } else {
        nh = L;
        nw = Trunc(double(L) / H * W);
      }
      switch (i) {
        case kTopLeft: l = r - nw, t = b - nh; break;
        case kBottomLeft: l = r - nw, b = t + nh; break;
        case kBottomRight: r = l + nw, b = t + nh; break;
        case kTopRight: r = l + nw, t = b - nh; break;
        case kLeftMiddle: {
          // The middle handle on the far side was not moved by the drag, so it still gives the
          // line the frame is centred on. The same holds for the other three middle handles.
          const int c = h[kRightMiddle].y;
          r = h[kRightMiddle].x, l = r - nw, t = c - nh / 2, b = t + nh;
          break;
        }
        case kRightMiddle: {
          const int c = h[kLeftMiddle].y;
          l = h[kLeftMiddle].x, r = l + nw, t = c - nh / 2, b = t + nh;
          break;
        }
        case kBottomMiddle: {
          const int c = h[kTopMiddle].x;
          t = h[kTopMiddle].y, b = t + nh, l = c - nw / 2, r = l + nw;
          break;
        }
        case kTopMiddle: {
          const int c = h[kBottomMiddle].x;
          b = h[kBottomMiddle].y, t = b - nh, l = c - nw / 2, r = l + nw;
          break;
        }
        default: break;
      }
    }
  } else {
    // A handle pulled past the opposite side gives a negative width, which counts as too small.
    // The frame then stops at the minimum size instead of turning inside out.
    int nw = w <= minSize ? minSize : w > maxSize ? maxSize : w;
    // Just the side that handle i moves is corrected. The top and bottom middle handles do not
    // change the width, so they have no branch here.
    if (nw != w) {
      if (i == kTopLeft || i == kLeftMiddle || i == kBottomLeft)
        l = r - nw;
      else if (i == kBottomRight || i == kRightMiddle || i == kTopRight)
        r = l + nw;
    }
    int nh = ht <= minSize ? minSize : ht > maxSize ? maxSize : ht;
    if (nh != ht) {
      if (i == kTopLeft || i == kTopRight || i == kTopMiddle)
        t = b - nh;
      else if (i == kBottomLeft || i == kBottomMiddle || i == kBottomRight)
        b = t + nh;
    }
  }
  // All eight handles are written again, because the drag step set just the ones next to the
  // pointer and may have put a middle handle off its side's centre.
  h[kTopLeft].x = l, h[kTopLeft].y = t;
  h[kBottomLeft].x = l, h[kBottomLeft].y = b;
  h[kBottomRight].x = r, h[kBottomRight].y = b;
  h[kTopRight].x = r, h[kTopRight].y = t;
  h[kLeftMiddle].x = l, h[kLeftMiddle].y = t + (b - t) / 2;
  h[kBottomMiddle].x = l + (r - l) / 2, h[kBottomMiddle].y = b;
  h[kRightMiddle].x = r, h[kRightMiddle].y = t + (b - t) / 2;
  h[kTopMiddle].x = l + (r - l) / 2, h[kTopMiddle].y = t;
}

// Keeps each tail point at the same relative place around the frame's centre: a point 30 right of
// the old centre with sx = 2 lands 60 right of the new one. The new centre is read from the
// handles, so they must already be at their new places, while the old centre has to be passed in.
void PKTextFrameControl::ScaleTails(double sx, double sy, const KxPoint& oldCentre) {
  const _CTRLPOINT& tl = m_handles[kTopLeft];
  const _CTRLPOINT& br = m_handles[kBottomRight];
  const int ncx = tl.x + (br.x - tl.x) / 2, ncy = tl.y + (br.y - tl.y) / 2;
  for (int t = 0; t < m_tails.GetCount(); ++t) {
    _TAILCTRLINFO& tail = m_tails[t];
    for (int j = 0; j < ClampCount(tail); ++j) {
      tail.point[j].x = Trunc((tail.point[j].x - oldCentre.x) * sx) + ncx;
      tail.point[j].y = Trunc((tail.point[j].y - oldCentre.y) * sy) + ncy;
    }
  }
}

void PKTextFrameControl::MoveTails(int ex, int ey) {
  for (int t = 0; t < m_tails.GetCount(); ++t)
    for (int j = 0; j < ClampCount(m_tails[t]); ++j) {
      m_tails[t].point[j].x += ex;
      m_tails[t].point[j].y += ey;
    }
}

// ---- Page and view helpers ---------------------------------------------------------

double PKTextFrameControl::Base() const {
  const PKPageInfo* info = GetOwnerPageInfo();
  return info && info->GetBaseResolution() > 0 ? info->GetBaseResolution() : 600.0;
}

double PKTextFrameControl::High() const {
  const PKPageInfo* info = GetOwnerPageInfo();
  return info && info->GetHighResolution() > 0 ? info->GetHighResolution() : Base();
}

// Null without an owner document. The pointer methods accept a null view.
PKPageEditViewBase* PKTextFrameControl::View() const {
  return GetOwnerDocument() ? PKPageDocument::FindPageEditView(GetOwnerDocument()) : nullptr;
}

int PKTextFrameControl::HitHalf(const PKPageViewBase* view) {
  // Five window pixels each way. A zoom that is not positive counts as 1:1;
  // the box never shrinks below one page pixel (nothing could be hit at large
  // zooms) nor grows past a bound that keeps the sums in range.
  double z = view ? view->GetZoomScale() : 1.0;
  if (!(z > 0.0)) z = 1.0;
  // At zoom 0.5 the half width is 10 page pixels. At zoom 8 it would be 0.625, which truncates to
  // 0 and is raised to 1.
  return std::clamp(Trunc(1.0 / z * 5.0), 1, 1 << 20);
}

// With a frame opened in the view, pointer positions count from that frame's origin. Adding the
// origin gives page positions, the ones handles and tails are kept in; DrawOverlayOnView subtracts
// the same origin on the way back.
KxPoint PKTextFrameControl::Adjust(int x, int y, const PKPageViewBase* view) const {
  if (!view || !view->GetOpenedFrame()) return KxPoint(x, y);
  const KxPoint o = view->GetFrameOrigin(Base(), 0);
  return KxPoint(x + o.x, y + o.y);
}

// An empty rectangle stands for an absent layer, which Union then ignores.
KxRect PKTextFrameControl::LayerArea(const PKLayer* layer) const {
  if (!layer || !GetOwnerDocument()) return KxRect();
  return GetOwnerDocument()->LayerRectToPage(KxRect(0, 0, layer->GetWidth(), layer->GetHeight()), layer);
}

void PKTextFrameControl::RedrawAt(PKPageEditViewBase* view, const KxRect& area) {
  if (!view || area.IsRectEmpty()) return;
  // The area widened by five window pixels, painted at once without the
  // page's overlays (they follow with the next update).
  const int e = HitHalf(view);
  const KxRect wide(area.left - e, area.top - e, area.right + e, area.bottom + e);
  // The earlier values are kept and put back, rather than reset to zero, so a suppression already
  // in force when this runs stays in force. DrawOverlayOnView returns at once while
  // overlaysSuppressed is 1.
  const int32_t suppressed = view->overlaysSuppressed;
  const int32_t painter = view->overlayPainter;
  view->overlaysSuppressed = 1;
  view->SetOverlayPainter(0);
  view->InvalidatePageRect(wide);
  view->SetOverlayPainter(painter);
  view->overlaysSuppressed = suppressed;
}

void PKTextFrameControl::ClearMarks() {
  for (_CTRLPOINT& h : m_handles) ClearPoint(h);
  // Goes through the whole point array and not just the points in use, so no old mark can show up
  // if a count grows.
  for (int t = 0; t < m_tails.GetCount(); ++t)
    for (_CTRLPOINT& p : m_tails[t].point) ClearPoint(p);
  m_frame.selected = m_frame.drag = 0;
  m_text.selected = m_text.drag = 0;
}

// ---- Pointer -------------------------------------------------------------------------

int PKTextFrameControl::OnPointerDown(const KxPoint& point, uint32_t) { return OnButtonDown(point.x, point.y, View()); }

int PKTextFrameControl::OnPointerDrag(const KxPoint& point, HWND) { return OnDrag(point.x, point.y, View()); }

int PKTextFrameControl::OnPointerUp(const KxPoint& point, uint32_t) { return OnButtonUp(point.x, point.y, View()); }

int PKTextFrameControl::OnPointerHover(const KxPoint& point, int* cursorId, HWND) {
  return OnHover(point.x, point.y, cursorId, View());
}

// Picks what a drag will move, in the order handles, tail points, text, frame. The first match
// wins and the rest stay unmarked, so one item at most is dragged at a time.
int PKTextFrameControl::OnButtonDown(int x, int y, PKPageEditViewBase* view) {
  if (KeyDown(VK_SPACE)) return 0;
  const KxPoint p = Adjust(x, y, view);
  // Done before the hit tests, so a press on empty page clears the selection. With the space key
  // down the method has already returned and the selection stays.
  ClearMarks();
  if (!view || view->textFrameMode != 1) return 0;
  const int k = HitHalf(view);
  auto taken = [&](int tail) {
    // OnDrag measures its steps from m_lastPoint and compares with m_pressPoint to ignore tiny
    // movements, so both start at the press.
    m_lastPoint = m_pressPoint = p;
    view->Update(0, 1);
    if (!tail && m_previewFrame) m_previewFrame->UpdateExtent();
    return 1;
  };
  for (_CTRLPOINT& h : m_handles) {
    if (!h.shown || !h.active || !InBox(h.x, h.y, p, k)) continue;
    // OnButtonUp compares the position with this saved one to learn whether the handle moved.
    h.savedX = h.x, h.savedY = h.y;
    h.drag = h.selected = 1;
    return taken(0);
  }
  for (int t = 0; t < m_tails.GetCount(); ++t) {
    _TAILCTRLINFO& tail = m_tails[t];
    // Runs from the last point to the first, so where points lie on top of each other the later
    // one is taken. OnDrag searches in the same direction.
    for (int j = ClampCount(tail) - 1; j >= 0; --j) {
      _CTRLPOINT& q = tail.point[j];
      if (!InBox(q.x, q.y, p, k)) continue;
      q.savedX = q.x, q.savedY = q.y;
      q.drag = q.selected = 1;
      return taken(1);
    }
  }
  // The text comes before the frame, so a press where they overlap takes the text.
  for (_CTRLAREA* area : {&m_text, &m_frame}) {
    if (!area->shown || !area->active || !InRect(area->rect, p)) continue;
    // An area's point is set by drag steps alone. A press without movement therefore leaves point
    // and saved equal, which OnButtonUp reads as not moved.
    area->saved = area->point;
    area->drag = area->selected = 1;
    return taken(0);
  }
  return 0;
}

// Returns 1 and sets the cursor when the pointer is over something that can be dragged; otherwise
// the cursor id is left unchanged.
int PKTextFrameControl::OnHover(int x, int y, int* cursorId, PKPageEditViewBase* view) {
  if (!view || view->textFrameMode != 1 || KeyDown(VK_SPACE) || !cursorId) return 0;
  const KxPoint p = Adjust(x, y, view);
  const int k = HitHalf(view);
  static const int kHandleCursors[kHandleCount] = {kCursorSizeNWSE, kCursorSizeWE, kCursorSizeNESW, kCursorSizeNS,
                                                   kCursorSizeNWSE, kCursorSizeWE, kCursorSizeNESW, kCursorSizeNS};
  for (int i = kHandleCount - 1; i >= 0; --i) {
    const _CTRLPOINT& h = m_handles[i];
    // An item being dragged keeps its cursor even when the pointer has left its box, as happens
    // when the size limits stop a handle short of the pointer.
    if (h.shown && (h.drag == 1 || h.drag == 2 || InBox(h.x, h.y, p, k))) {
      *cursorId = kHandleCursors[i];
      return 1;
    }
  }
  auto onArea = [&](const _CTRLAREA& a) { return a.shown && (a.drag == 1 || a.drag == 2 || InRect(a.rect, p)); };
  if (onArea(m_text)) {
    *cursorId = kCursorMove;
    return 1;
  }
  for (int t = 0; t < m_tails.GetCount(); ++t) {
    const _TAILCTRLINFO& tail = m_tails[t];
    for (int j = 0; j < ClampCount(tail); ++j) {
      const _CTRLPOINT& q = tail.point[j];
      if (q.shown && (q.drag == 1 || q.drag == 2 || InBox(q.x, q.y, p, k))) {
        *cursorId = kCursorTailPoint;
        return 1;
      }
    }
  }
  if (onArea(m_frame)) {
    *cursorId = kCursorMove;
    return 1;
  }
  return 0;
}

// Carries out one step for the item the press marked. A drag mark of 1 means pressed and 2 means
// that at least one step was taken.
int PKTextFrameControl::OnDrag(int x, int y, PKPageEditViewBase* view) {
  if (KeyDown(VK_SPACE)) return 0;
  const KxPoint p = Adjust(x, y, view);
  m_pointerPoint = p;
  const double base = Base(), high = High();
  const double docRes = base;  // the page document works at the base resolution
  // The step in high resolution pixels, as MoveBy on the layers takes it. With base 600 and high
  // 1200 a step of 300 page pixels becomes 600, and MoveText and MoveFrame turn it back into 300
  // for the rectangles.
  const int dx = Trunc((p.x - m_lastPoint.x) / docRes * high);
  const int dy = Trunc((p.y - m_lastPoint.y) / docRes * high);
  if (view && view->textFrameMode == 1) {
    const KxPointD w = view->PageToWindowD(p.x, p.y);
    const KxPointD wp = view->PageToWindowD(m_pressPoint.x, m_pressPoint.y);
    const KxPointD wl = view->PageToWindowD(m_lastPoint.x, m_lastPoint.y);
    auto same = [&](const KxPointD& a) { return std::fabs(a.x - w.x) < 1.0 && std::fabs(a.y - w.y) < 1.0; };
    // A step is skipped when the pointer is within one window pixel of both the press and the last
    // step. Testing the press alone would lose a drag back to its start. m_lastPoint is not
    // updated here, so small movements add up until they count.
    if (same(wp) && same(wl)) return 1;
  }
  auto done = [&]() {
    m_lastPoint = p;
    if (view) view->Update(0, 1);
    return 1;
  };

  // Resizing by a handle.
  int i = 0;
  while (i < kHandleCount && m_handles[i].drag == 0) ++i;
  if (i < kHandleCount) {
    _CTRLPOINT* h = m_handles;
    // Resizing changes the outline, handles and tails. The preview picture keeps its old size
    // until OnButtonUp rebuilds it.
    h[i].drag = 2;
    h[i].x = p.x, h[i].y = p.y;
    const int W = m_aspectWidth, H = m_aspectHeight;
    // Without a fixed aspect the handles that share an edge with the dragged one follow it; the
    // corner opposite stays put. Handles not set here are put right by EnforceFrameSize.
    if (!m_keepAspect || W <= 0 || H <= 0) {
      switch (i) {
        case kTopLeft: h[kBottomLeft].x = p.x, h[kTopRight].y = p.y; break;
        case kLeftMiddle: h[kTopLeft].x = p.x, h[kBottomLeft].x = p.x; break;
        case kBottomLeft: h[kTopLeft].x = p.x, h[kBottomRight].y = p.y; break;
        case kBottomMiddle: h[kBottomLeft].y = p.y, h[kBottomRight].y = p.y; break;
        case kBottomRight: h[kBottomLeft].y = p.y, h[kTopRight].x = p.x; break;
        case kRightMiddle: h[kBottomRight].x = p.x, h[kTopRight].x = p.x; break;
        case kTopRight: h[kTopLeft].y = p.y, h[kBottomRight].x = p.x; break;
        case kTopMiddle: h[kTopLeft].y = p.y, h[kTopRight].y = p.y; break;
        default: break;
      }
    } else if (i != kBottomMiddle && i != kTopMiddle) {
      // The handles up to the bottom left one are those on the left side, which relies on the
      // order used in RecomputeHandles.
      if (i <= kBottomLeft)
        h[kTopLeft].x = h[kBottomLeft].x = p.x;
      else
        h[kBottomRight].x = h[kTopRight].x = p.x;
      // The height follows from the width through the attached size: at 400 by 200 a width of 300
      // gives 150. The product is formed in 64 bits because two pixel sizes multiplied can exceed
      // an int.
      const int hh = int(int64_t(H) * (h[kBottomRight].x - h[kBottomLeft].x) / W);
      if (i == kTopLeft || i == kTopRight) {
        h[kTopLeft].y = h[kTopRight].y = h[kBottomLeft].y - hh;
      } else if (i == kBottomLeft || i == kBottomRight) {
        h[kBottomLeft].y = h[kBottomRight].y = h[kTopRight].y + hh;
      } else {
        // A side handle grows the frame evenly up and down around the far side's middle handle,
        // which this drag has not moved.
        const int c = i == kLeftMiddle ? h[kRightMiddle].y : h[kLeftMiddle].y;
        h[kTopLeft].y = h[kTopMiddle].y = h[kTopRight].y = c - hh / 2;
        // The remainder goes below the centre, so an odd height is kept whole: 151 gives 75 above
        // and 76 below.
        h[kBottomLeft].y = h[kBottomMiddle].y = h[kBottomRight].y = c + (hh - hh / 2);
      }
    } else {
      if (i == kBottomMiddle)
        h[kBottomLeft].y = h[kBottomRight].y = p.y;
      else
        h[kTopLeft].y = h[kTopRight].y = p.y;
      // For the top and bottom middle handles the height leads and the width follows, spread
      // evenly around the centre of the opposite edge.
      const int ww = int(int64_t(W) * (h[kBottomLeft].y - h[kTopLeft].y) / H);
      const int c = i == kBottomMiddle ? h[kTopMiddle].x : h[kBottomMiddle].x;
      h[kTopLeft].x = h[kLeftMiddle].x = h[kBottomLeft].x = c - ww / 2;
      h[kBottomRight].x = h[kRightMiddle].x = h[kTopRight].x = c + (ww - ww / 2);
    }
    // The order from here on matters. The limits act on the handles first, the old rectangle is
    // read before it is replaced, RecomputeHandles needs the new rectangle, and ScaleTails needs
    // the new handles together with the old centre.
    EnforceFrameSize(i);
    const KxRect old = m_frame.rect;
    const KxRect now(h[kTopLeft].x, h[kTopLeft].y, h[kBottomRight].x, h[kBottomRight].y);
    // A frame without width or height had nothing to scale its tails by.
    const double sx = old.right != old.left ? double(now.right - now.left) / (old.right - old.left) : 1.0;
    const double sy = old.bottom != old.top ? double(now.bottom - now.top) / (old.bottom - old.top) : 1.0;
    const KxPoint oldCentre(old.left + (old.right - old.left) / 2, old.top + (old.bottom - old.top) / 2);
    m_frame.rect = now;
    // Mode 0 keeps the drag mark, so the next step finds the same handle again.
    RecomputeHandles(0);
    ScaleTails(sx, sy, oldCentre);
    return done();
  }

  // Tail points.
  for (int t = 0; t < m_tails.GetCount(); ++t) {
    _TAILCTRLINFO& tail = m_tails[t];
    const int n = ClampCount(tail);
    for (int j = n - 1; j >= 0; --j) {
      _CTRLPOINT& q = tail.point[j];
      if (q.drag == 0) continue;
      q.drag = 2;
      q.x = p.x, q.y = p.y;
      // Without Shift the other points follow: dragging the first point carries the whole tail
      // along, while dragging the last one moves the points between by half the step. With Shift
      // the dragged point moves alone.
      if (!KeyDown(VK_SHIFT)) {
        const int tx = Trunc(dx / high * base), ty = Trunc(dy / high * base);
        if (j == 0 && n >= 2) {
          for (int m = 1; m < n; ++m) tail.point[m].x += tx, tail.point[m].y += ty;
        } else if (j == n - 1 && n >= 3) {
          // Integer halves truncate, so a step of 5 moves the points between by 2 and a step of 1
          // leaves them where they are.
          for (int m = 1; m < n - 1; ++m) tail.point[m].x += tx / 2, tail.point[m].y += ty / 2;
        }
      }
      return done();
    }
  }

  if (m_text.drag != 0) {
    m_text.drag = 2;
    m_text.point = p;
    // MoveText updates the view itself, which is why this branch and the next do not end through
    // done().
    MoveText(view, dx, dy);
    m_lastPoint = p;
    return 1;
  }
  if (m_frame.drag != 0) {
    m_frame.drag = 2;
    m_frame.point = p;
    MoveFrame(view, dx, dy);
    // Shift leaves out this step, so a frame that is not tied to its text moves without it.
    if (!KeyDown(VK_SHIFT)) MoveText(view, dx, dy);
    m_lastPoint = p;
    return 1;
  }
  return 0;
}

// Takes the step in high resolution pixels: the layer moves by it directly, the rectangle by its
// base resolution equivalent.
void PKTextFrameControl::MoveText(PKPageEditViewBase* view, int dx, int dy) {
  const double base = Base(), high = High();
  const int ex = Trunc(dx / high * base), ey = Trunc(dy / high * base);
  m_text.rect.OffsetRect(ex, ey);
  if (m_textLayer) {
    // The area is gathered before and after each move, so that the redraw covers both the place
    // the layer left and the one it now takes.
    KxRect area = LayerArea(m_textLayer);
    m_textLayer->MoveBy(KxPoint(dx, dy));
    area = Union(area, LayerArea(m_textLayer));
    // A tied frame comes along: its rectangle, handles, preview layer and tails shift by the same
    // step. Mode 0 in RecomputeHandles keeps the drag marks.
    if (m_frameFollowsText) {
      if (m_previewFrame) {
        m_frame.rect.OffsetRect(ex, ey);
        RecomputeHandles(0);
        area = Union(area, LayerArea(m_previewFrame));
        m_previewFrame->MoveBy(KxPoint(dx, dy));
        area = Union(area, LayerArea(m_previewFrame));
      }
      MoveTails(ex, ey);
    }
    RedrawAt(view, area);
  }
  if (view) view->Update(0, 1);
}

// Moves the outline, handles and tails even when there is no preview layer; the page is then
// updated without the extra redraw.
void PKTextFrameControl::MoveFrame(PKPageEditViewBase* view, int dx, int dy) {
  const double base = Base(), high = High();
  const int ex = Trunc(dx / high * base), ey = Trunc(dy / high * base);
  m_frame.rect.OffsetRect(ex, ey);
  RecomputeHandles(0);
  MoveTails(ex, ey);
  if (m_previewFrame) {
    KxRect area = LayerArea(m_previewFrame);
    m_previewFrame->MoveBy(KxPoint(dx, dy));
    area = Union(area, LayerArea(m_previewFrame));
    // A tied text moves inside this step, so its area joins that of the frame and both are painted
    // in one redraw.
    if (m_frameFollowsText && m_textLayer) {
      m_text.rect.OffsetRect(ex, ey);
      area = Union(area, LayerArea(m_textLayer));
      m_textLayer->MoveBy(KxPoint(dx, dy));
      area = Union(area, LayerArea(m_textLayer));
    }
    RedrawAt(view, area);
  }
  if (view) view->Update(0, 1);
}

int PKTextFrameControl::OnButtonUp(int x, int y, PKPageEditViewBase* view) {
  if (!view || view->textFrameMode != 1) return 0;
  // A mouse drag's steps come with the stroke's ticks and a waiting release
  // is taken before a tick that is due: what is dragged goes where the
  // button went up, as a last step would take it.
  OnDrag(x, y, view);
  int pressed = 0, moved = 0, rebuild = 0;
  // Each mark is cleared and the position compared with the one saved at the press. A plain click
  // thus counts as pressed but not as moved, and causes no rebuild.
  auto release = [&](_CTRLPOINT& q) {
    if (q.drag == 0) return;
    q.drag = 0;
    pressed = 1;
    if (q.x != q.savedX || q.y != q.savedY) moved = rebuild = 1;
  };
  for (_CTRLPOINT& h : m_handles) release(h);
  for (int t = 0; t < m_tails.GetCount(); ++t)
    for (_CTRLPOINT& q : m_tails[t].point) release(q);
  // Moving the frame calls for a new preview in any case; moving the text does so just when the
  // frame is tied to it and has moved as well.
  auto releaseArea = [&](_CTRLAREA& a, int alwaysRebuild) {
    if (a.drag == 0) return;
    a.drag = 0;
    pressed = 1;
    if (a.point != a.saved) {
      moved = 1;
      if (alwaysRebuild || m_frameFollowsText) rebuild = 1;
    }
  };
  releaseArea(m_text, 0);
  releaseArea(m_frame, 1);
  // Runs after the last drag step and after all marks are cleared, so the preview is built from
  // the final handles and tails.
  if (rebuild && m_previewFrame) {
    RebuildPreview();
    m_changed = 1;
  }
  if (pressed || moved) {
    // Movement asks for a repaint and a press for a new layout; a drag that moved something asks
    // for both.
    pkGetPageServices()->UpdatePageViews(GetOwnerDocument(), PageViewUpdateIf(moved, PageViewUpdate::Invalidate) |
                                                                 PageViewUpdateIf(pressed, PageViewUpdate::Relayout));
    m_changed = 1;
  }
  return pressed || moved ? 1 : 0;
}

// ---- Drawing -------------------------------------------------------------------------

void PKTextFrameControl::DrawOverlayOnView(PKPageViewBase* view) {
  // The suppression test keeps the overlay out of the immediate repaint that RedrawAt triggers.
  if (!view || view->textFrameMode != 1 || view->overlaysSuppressed == 1) return;
  PKBitmap* band = view->GetDisplayBitmap();
  if (!band || !band->GetPixels()) return;
  const KxPoint o = view->GetOpenedFrame() ? view->GetFrameOrigin(Base(), 0) : KxPoint(0, 0);
  const KxRect viewRect = view->GetViewRect(0);
  // Page position to display bitmap position: the opened frame's origin comes off first, undoing
  // Adjust, then the zoom is applied, then the view's own offset is removed.
  auto toBand = [&](int x, int y) {
    const KxPoint w = view->PageToWindowPoint(x - o.x, y - o.y);
    return KxPoint(w.x - viewRect.left, w.y - viewRect.top);
  };
  auto box = [&](const KxRect& r, uint32_t colour) {
    const KxPoint c[4] = {toBand(r.left, r.top), toBand(r.right, r.top), toBand(r.right, r.bottom),
                          toBand(r.left, r.bottom)};
    // The index wraps from 3 to 0, so the fourth line closes the box.
    for (int e = 0; e < 4; ++e) band->DrawLine(c[e].x, c[e].y, c[(e + 1) % 4].x, c[(e + 1) % 4].y, 2, colour, 0);
  };
  // The half size is in bitmap pixels and added after the conversion, so the squares look the same
  // size at every zoom.
  auto square = [&](const KxPoint& c, int half, uint32_t outline) {
    const POINT q[4] = {{c.x - half, c.y - half}, {c.x + half, c.y - half}, {c.x + half, c.y + half},
                        {c.x - half, c.y + half}};
    band->FillPolygon(q, 4, kWhite, 0);
    band->DrawFrame(c.x - half, c.y - half, c.x + half, c.y + half, 1, outline, 0);
  };
  const double z = view->GetZoomScale() > 0.0 ? view->GetZoomScale() : 1.0;
  if (view->textFrameOutline && !m_text.rect.IsRectEmpty() && m_text.active) {
    // Widens the text outline by about one window pixel: 4 page pixels at zoom 0.25, none at zooms
    // above 1.
    const int e = std::clamp(Trunc(1.0 / z), 0, 1 << 20);
    box(KxRect(m_text.rect.left - e, m_text.rect.top - e, m_text.rect.right + e, m_text.rect.bottom + e), kCyan);
  }
  if (m_frame.active) {
    box(m_frame.rect, kCyan);
    // The same two flags decide in OnButtonDown whether a handle can be pressed, so what is drawn
    // is what can be taken.
    for (const _CTRLPOINT& h : m_handles)
      if (h.shown && h.active) square(toBand(h.x, h.y), 3, kCyan);
  }
  for (int t = 0; t < m_tails.GetCount(); ++t) {
    const _TAILCTRLINFO& tail = m_tails[t];
    const int n = ClampCount(tail);
    if (n == 0) continue;
    // Selecting the first point stands for selecting the whole tail, which is then drawn red
    // throughout. DeleteSelectedTails goes by the same mark.
    const int rootSelected = tail.point[0].selected;
    for (int j = 0; j + 1 < n; ++j) {
      const KxPoint a = toBand(tail.point[j].x, tail.point[j].y), b = toBand(tail.point[j + 1].x, tail.point[j + 1].y);
      band->DrawLine(a.x, a.y, b.x, b.y, 2, rootSelected ? kRed : kCyan, 0);
    }
    for (int j = 0; j < n; ++j) {
      const uint32_t colour = rootSelected || tail.point[j].selected ? kRed : kCyan;
      const KxPoint c = toBand(tail.point[j].x, tail.point[j].y);
      square(c, 4, colour);
      // A second, smaller frame tells the first point from the others.
      if (j == 0) band->DrawFrame(c.x - 2, c.y - 2, c.x + 2, c.y + 2, 1, colour, 0);
    }
  }
}

// ---- Balloon editing -----------------------------------------------------------------

void PKTextFrameControl::SetFrameLeft(int x) {
  const int w = m_frame.rect.right - m_frame.rect.left;
  m_frame.rect.left = x;
  m_frame.rect.right = x + w;
  RecomputeHandles(1);
  if (m_frameKind == kRulerFrame && m_previewFrame)
    m_previewFrame->MoveBy(KxPoint(Trunc(double(x) * High() / Base()), 0));
}

void PKTextFrameControl::SetFrameTop(int y) {
  const int h = m_frame.rect.bottom - m_frame.rect.top;
  m_frame.rect.top = y;
  m_frame.rect.bottom = y + h;
  RecomputeHandles(1);
  if (m_frameKind == kRulerFrame && m_previewFrame)
    m_previewFrame->MoveBy(KxPoint(0, Trunc(double(y) * High() / Base())));
}

// Keeps the left and top edges and moves the others. The limits of EnforceFrameSize are not
// applied here. Unless rebuild is 1 the preview keeps its old picture, so a caller can change
// several values and rebuild once.
void PKTextFrameControl::SetFrameWidth(int w, int keepAspect, int rebuild) {
  m_frame.rect.right = m_frame.rect.left + w;
  // The aspect is the size at attachment: for 400 by 200 a width of 300 gives a height of 150. The
  // zero test guards the division before any balloon is attached.
  if (keepAspect == 1 && m_aspectWidth != 0)
    m_frame.rect.bottom = m_frame.rect.top + int(int64_t(w) * m_aspectHeight / m_aspectWidth);
  RecomputeHandles(1);
  if (rebuild == 1) RebuildPreview();
}

// The counterpart of SetFrameWidth: the height leads and the width follows from the aspect.
void PKTextFrameControl::SetFrameHeight(int h, int keepAspect, int rebuild) {
  m_frame.rect.bottom = m_frame.rect.top + h;
  if (keepAspect == 1 && m_aspectHeight != 0)
    m_frame.rect.right = m_frame.rect.left + int(int64_t(h) * m_aspectWidth / m_aspectHeight);
  RecomputeHandles(1);
  if (rebuild == 1) RebuildPreview();
}

// Stores the style without redrawing; the colours and the width reach the preview at the next
// rebuild of a ruler frame.
void PKTextFrameControl::SetLineStyle(double width, int grow, uint32_t outlineColor, uint32_t fillColor) {
  m_outlineColor = outlineColor;
  m_fillColor = fillColor;
  if (width != m_lineWidth && grow == 1) {
    const double base = Base();
    const int d = KxLength(width - m_lineWidth, KxLength::kUnitMillimeter).GetAsPixel(base) / 2;
    m_frame.rect.left -= d;
    m_frame.rect.top -= d;
    m_frame.rect.right += d;
    m_frame.rect.bottom += d;
    RecomputeHandles(0);
  }
  // Must come after the block above, which needs the old width for the difference.
  m_lineWidth = width;
}

// Takes tail points in 1/9600 inch measured from the frame's top left corner and stores them as
// page pixels. The frame must therefore be in place before its tails are added.
void PKTextFrameControl::AddTail(const _TAILINFO& in) {
  const double base = Base();
  _TAILCTRLINFO tail;
  // RebuildRulerPreview draws just the tails that have three points.
  tail.count = 3;
  for (int k = 0; k < 3; ++k) {
    _CTRLPOINT& q = tail.point[k];
    q.x = Trunc(m_frame.rect.left + base * in.point[k].x * (1.0 / 9600.0));
    q.y = Trunc(m_frame.rect.top + base * in.point[k].y * (1.0 / 9600.0));
    q.savedX = q.x, q.savedY = q.y;
    q.shown = q.active = 1;
  }
  m_tails.Add(tail);
}

int PKTextFrameControl::DeleteSelectedTails() {
  int removed = 0;
  // Goes backwards because removing an entry shifts the ones after it, which have been looked at
  // already. The preview is not rebuilt here.
  for (int i = m_tails.GetCount() - 1; i >= 0; --i)
    if (m_tails[i].point[0].selected) {
      m_tails.RemoveAt(i);
      removed = 1;
    }
  return removed;
}

// The reverse of AddTail: at base 600 a point 100 pixels right of the frame's left edge gives
// 1600. An index out of range returns a default tail.
_TAILINFO PKTextFrameControl::GetTail(int index) const {
  _TAILINFO out;
  if (index < 0 || index >= m_tails.GetCount()) return out;
  const double base = Base();
  const _TAILCTRLINFO& tail = m_tails[index];
  for (int k = 0; k < 3; ++k) {
    out.point[k].x = double(tail.point[k].x - m_frame.rect.left) * 9600.0 / base;
    out.point[k].y = double(tail.point[k].y - m_frame.rect.top) * 9600.0 / base;
  }
  return out;
}

void PKTextFrameControl::SetTextLayer(PKLayer* text, int own) {
  // Settled with the old ownership flag before that flag changes; a layer the control did not own
  // is not deleted below.
  PKLayer* previous = m_ownsTextLayer ? m_textLayer : nullptr;
  if (!text) {
    RemoveFromPage(previous);
    delete previous;
    m_textLayer = nullptr;
    m_text = _CTRLAREA();
    m_ownsTextLayer = own;
    return;
  }
  KxRect frame;
  // A text layer reports its own frame, which can differ from the layer's extent; any other layer
  // counts with its full size.
  if (const auto* layer = dynamic_cast<const PKTextLayer*>(text))
    layer->GetFrameRect(frame);
  else
    frame = KxRect(0, 0, text->GetWidth(), text->GetHeight());
  const double base = Base(), res = text->GetResolution() > 0 ? text->GetResolution() : base;
  // The frame is in the layer's own pixels and is brought to the base resolution like the other
  // rectangles.
  m_text.rect = KxRect(Trunc(frame.left * base / res), Trunc(frame.top * base / res),
                       Trunc(frame.right * base / res), Trunc(frame.bottom * base / res));
  m_textOriginX = m_text.rect.left;
  m_textOriginY = m_text.rect.top;
  m_text.shown = m_text.active = 1;
  m_text.selected = 0;
  // The same layer may be passed in again, and it must not be deleted before it is used below.
  if (previous && previous != text) {
    RemoveFromPage(previous);
    delete previous;
  }
  m_textLayer = text;
  // With own set to 1 the control works on a copy that it puts into the page, and the caller keeps
  // the layer it passed. If there is no document or the copy cannot be made, the control ends up
  // without a text layer.
  if (own == 1) {
    PKPageDocument* doc = GetOwnerDocument();
    PKLayer* clone = doc ? text->CloneForDocument(1, *doc, nullptr, 0) : nullptr;
    m_textLayer = clone;
    if (clone) {
      clone->SetVisible(1);
      const int at = doc->PlaceLayerAboveCurrent(clone);
      doc->InsertLayer(clone, at, 0);
    }
  }
  m_ownsTextLayer = own;
}

// Removes the layers but, unlike ReleaseContents, keeps the copy of the frame's picture and the
// offscreen.
void PKTextFrameControl::RemovePreviewLayers() {
  if (m_previewFrame) {
    RemoveFromPage(m_previewFrame);
    delete m_previewFrame;
    m_previewFrame = nullptr;
  }
  // A text layer the control does not own is the caller's and stays where it is.
  if (m_textLayer && m_ownsTextLayer) {
    RemoveFromPage(m_textLayer);
    delete m_textLayer;
  }
  m_textLayer = nullptr;
}

// ---- Attaching a balloon and its preview -----------------------------------------------

double PKTextFrameControl::Low() const {
  const PKPageInfo* info = GetOwnerPageInfo();
  const double low = info ? info->GetReducedResolution(3) : 0.0;
  return low > 0 ? low : Base();
}

// Null without a balloon or when its first frame layer is not a ruler layer; the callers test for
// that.
PKRulerLayer* PKTextFrameControl::FrameRuler() const {
  return m_balloon ? dynamic_cast<PKRulerLayer*>(m_balloon->GetFrameLayer(0)) : nullptr;
}

// Takes over the balloon's frame as outline and handles and builds a new preview layer for it. A
// null balloon just hides and deactivates the outline and handles; the preview layer stays.
void PKTextFrameControl::AttachBalloon(PKTextGroupLayer* balloon) {
  if (!balloon) {
    m_balloon = nullptr;
    m_frame.shown = m_frame.active = m_frame.selected = m_frame.drag = 0;
    for (_CTRLPOINT& h : m_handles) h.shown = h.active = h.selected = h.drag = 0;
    return;
  }
  m_balloon = balloon;
  if (balloon->GetFrameKind() == PKTextGroupLayer::kRulerFrame) {
    m_frameKind = kRulerFrame;
    PKRulerLayer* ruler = FrameRuler();
    // Tails need at least one closed object to join: with three objects of which two are open they
    // are possible, with none or all open they are not.
    m_tailsPossible = ruler && ruler->CountOpenObjects() != ruler->GetObjectCount() ? 1 : 0;
  } else {
    m_frameKind = kRasterFrame;
    m_tailsPossible = 0;
  }
  KxPointD corners[4];
  balloon->GetCornerPoints(corners);
  const double base = Base();
  auto px = [base](double mm) { return KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(base); };
  // Corners 0 and 2 are used as top left and bottom right, converted from millimetres to page
  // pixels.
  m_frame.rect = KxRect(px(corners[0].x), px(corners[0].y), px(corners[2].x), px(corners[2].y));
  // The size at this moment is the reference for the fixed aspect and for the scaling in
  // RebuildRulerPreview.
  m_aspectWidth = m_frame.rect.right - m_frame.rect.left;
  m_aspectHeight = m_frame.rect.bottom - m_frame.rect.top;
  m_frame.shown = m_frame.active = 1;
  m_frame.selected = m_frame.drag = 0;
  RecomputeHandles(1);
  // RecomputeHandles leaves the shown flags alone, so they are set here from the current tie
  // between frame and text.
  for (_CTRLPOINT& h : m_handles) h.shown = m_frameFollowsText == 1 ? 0 : 1;

  if (m_previewFrame) {
    RemoveFromPage(m_previewFrame);
    delete m_previewFrame;
    // Cleared before the new layer is made, so that an error thrown below does not leave a pointer
    // to a deleted layer.
    m_previewFrame = nullptr;
  }
  PKLayer* made = CreateLayer(kLayerRaster, -1, GetOwnerPageInfo());
  auto* preview = dynamic_cast<PKBitmapLayer*>(made);
  if (!preview) {
    delete made;
    kxThrowError(KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
  }
  // Stored before the picture is built: if a later step throws, the control already owns the layer
  // and ReleaseContents deletes it.
  m_previewFrame = preview;
  const double low = Low(), high = High();
  if (m_frameKind == kRasterFrame) {
    std::vector<PKLayer*> parts;
    // Text children are left out, since the text is shown by its own layer.
    if (PKLayerArray* children = balloon->GetChildArray())
      for (int i = 0; i < children->GetCount(); ++i)
        if (PKLayer* child = children->GetLayer(i); child && child->GetTypeCode() != kLayerText) parts.push_back(child);
    preview->ComposeLayers(parts.data(), int(parts.size()), 32, low, "", 0);
    if (m_frameCopy) KxVOffscreen::DeleteOffscreen(m_frameCopy);
    m_frameCopy = nullptr;
    m_frameCopyExtent = KxRect();
    if (KxVOffscreen* image = preview->GetImage()) {
      // An unscaled copy with the extent of its content. Each later resize is computed from it, so
      // losses do not pile up from one resize to the next.
      m_frameCopy = image->CreateAndCopyAll();
      RECT extent{};
      if (m_frameCopy && m_frameCopy->GetExtentRect(extent)) m_frameCopyExtent = KxRect(&extent);
    }
  } else {
    const PKPageInfo* info = GetOwnerPageInfo();
    const int width = info ? info->GetPageWidth().GetAsPixel(low) : 0;
    const int height = info ? info->GetPageHeight().GetAsPixel(low) : 0;
    preview->CreateImage(width, height, 32, low, "");
    PKRulerLayer* ruler = FrameRuler();
    if (ruler && preview->GetImage()) {
      const KxRect c = ruler->GetContentRect();
      const int line = balloon->GetLineWidth().GetAsPixel(low);
      // The content is converted from base to preview resolution and widened by the line width on
      // each side, so that the outline is not cut off.
      const KxRect r(Trunc(c.left * low / base) - line, Trunc(c.top * low / base) - line,
                     Trunc(c.right * low / base) + line, Trunc(c.bottom * low / base) + line);
      if (!r.IsRectEmpty()) {
        KxVOffscreen* temp = KxVOffscreen::CreateOffscreen(32);
        if (!temp) kxThrowError(KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE);
        // The temporary picture is freed by hand on both ways out; an error is passed on after
        // that.
        try {
          temp->Create(kxGetVirtualMemory(), r.Width(), r.Height(), low);
          ruler->RenderFilledInto(temp, Trunc(high * r.left / low), Trunc(high * r.top / low), balloon->GetLineWidth(),
                                  balloon->GetOutlineColour(), balloon->GetFillColour(), 0);
          RECT e{};
          if (temp->GetExtentRect(e))
            preview->GetImage()->Copy(0, 0, e.right - e.left, e.bottom - e.top, temp, e.left, e.top, 0);
        } catch (...) {
          KxVOffscreen::DeleteOffscreen(temp);
          throw;
        }
        KxVOffscreen::DeleteOffscreen(temp);
      }
    }
  }
  preview->UpdateExtent();
  PKPageDocument* doc = GetOwnerDocument();
  // Without a document the preview stays out of any list but still belongs to the control.
  if (!doc) return;
  const PKLayerArray* list = doc->GetActiveLayerArray();
  const int textAt = m_textLayer && list ? list->IndexOf(m_textLayer) : -1;
  if (textAt >= 0) {
    // The preview goes in at the text layer's index and folder depth, so the two stay neighbours
    // in the same folder.
    preview->SetFolderDepth(m_textLayer->GetFolderDepth());
    doc->InsertLayer(preview, textAt, 0);
  } else {
    doc->InsertLayer(preview, doc->PlaceLayerAboveCurrent(preview), 0);
  }
}

// Redraws the preview for the current handles; does nothing before a preview exists.
void PKTextFrameControl::RebuildPreview() {
  if (!m_previewFrame) return;
  if (m_frameKind == kRulerFrame)
    RebuildRulerPreview();
  else
    RebuildRasterPreview();
}

// Reads the handles rather than m_frame.rect; the two agree once RecomputeHandles has run.
KxRect PKTextFrameControl::HandleRect() const {
  return KxRect(m_handles[kTopLeft].x, m_handles[kTopLeft].y, m_handles[kBottomRight].x, m_handles[kBottomRight].y);
}

void PKTextFrameControl::RebuildRasterPreview() {
  KxVOffscreen* image = m_previewFrame->GetImage();
  PKPageDocument* doc = GetOwnerDocument();
  if (!image || !m_frameCopy || !doc) return;
  KxRect r = doc->PageRectToLayer(HandleRect(), m_previewFrame);
  if (const PKPageEditViewBase* view = View(); view && view->GetOpenedFrame()) {
    // The position is made relative to the opened frame, with the origin taken at the preview
    // layer's own resolution.
    const KxPoint o = view->GetFrameOrigin(m_previewFrame->GetResolution(), 0);
    r.OffsetRect(-o.x, -o.y);
  }
  if (r == m_frameCopyExtent) return;
  // The old picture is dropped first, as parts of it would otherwise remain around a smaller or
  // shifted frame.
  image->DestroyAllBlock();
  const KxRect& e = m_frameCopyExtent;
  image->ChangeResolution2(r.left, r.top, r.Width(), r.Height(), m_frameCopy, e.left, e.top, e.Width(), e.Height(),
                           KxVOffscreen::CHANGE_RESOLUTION_LOW, 0);
  m_previewFrame->UpdateExtent();
}

void PKTextFrameControl::RebuildRulerPreview() {
  PKRulerLayer* ruler = FrameRuler();
  PKPageDocument* doc = GetOwnerDocument();
  KxVOffscreen* image = m_previewFrame->GetImage();
  if (!ruler || !doc || !image) return;
  // The work is done on a copy that is never put into the page and goes away at the end. The
  // balloon's own ruler stays unscaled, so each rebuild starts from the attached size.
  std::unique_ptr<PKLayer> made(ruler->CloneForDocument(1, *doc, nullptr, nullptr));
  auto* f = dynamic_cast<PKRulerLayer*>(made.get());
  if (!f) return;
  const double base = Base(), high = High();
  const KxRect r = HandleRect();
  // The frame inside its outline scales from its attached size to its current one.
  const KxLength lineWidth(m_lineWidth, KxLength::kUnitMillimeter);
  const int v = lineWidth.GetAsPixel(base);
  const int a = m_balloon->GetLineWidth().GetAsPixel(base);
  const int innerW = m_aspectWidth - a, innerH = m_aspectHeight - a;
  // The outline is taken off both sizes because its width does not scale with the frame. Attached
  // 400 wide with a line of 10 and now 790 wide with the same line gives 780 / 390 = 2.
  const double sx = innerW != 0 ? double(r.right - v - r.left) / innerW : 1.0;
  const double sy = innerH != 0 ? double(r.bottom - v - r.top) / innerH : 1.0;
  const KxRect group = m_balloon->GetLayerRect(), area = m_balloon->GetFrameRect();
  const double res = m_balloon->GetResolution() > 0 ? m_balloon->GetResolution() : base;
  // The scaling is centred on the balloon's frame, expressed in 1/9600 inch like the ruler's
  // objects.
  const double cx = (group.left + area.left + (area.right - area.left) / 2) * 9600.0 / res;
  const double cy = (group.top + area.top + (area.bottom - area.top) / 2) * 9600.0 / res;
  f->ScaleObjects(cx, cy, sx, sy, 0);
  f->UpdateBounds();
  // Taken after scaling but before the tails are joined, so that it describes the frame alone and
  // the tails' overhang can be measured against it.
  const KxRect b = f->GetRulerBounds();
  const double line9600 = m_lineWidth / 25.4 * 9600.0;
  if (m_tailsPossible) {
    // Tail points count from the outer edge of the outline, while the bounds run along the middle
    // of the line, hence the shift by half a line width.
    const double h = -(line9600 * 0.5);
    const KxLength tailWidth(KxLength(m_tailWidth, KxLength::kUnitMillimeter, 9600.0));
    for (int t = 0; t < m_tails.GetCount(); ++t) {
      const _TAILCTRLINFO& tail = m_tails[t];
      if (tail.count != 3) continue;
      KxPointD p[3];
      // The points already belong to the resized frame, so they are joined after the scaling;
      // joining them earlier would scale them twice. At base 600 a point 100 pixels from the left
      // edge becomes 1600 units.
      for (int k = 0; k < 3; ++k)
        p[k] = KxPointD(h + b.left + (tail.point[k].x - r.left) * 9600.0 / base,
                        h + b.top + (tail.point[k].y - r.top) * 9600.0 / base);
      f->AttachTailToClosedRulers(p[0], p[1], p[2], tailWidth, 0);
    }
  }
  KxRect d;
  f->GetDrawBounds(d);
  auto mm = [](int units) { return units * 25.4 / 9600.0; };
  // Equal sizes mean that nothing sticks out of the frame. Otherwise the margins record in
  // millimetres how far the drawing reaches beyond it, in the order left, top, right, bottom.
  if (d.Width() == b.Width() && d.Height() == b.Height()) {
    for (double& m : m_frameMargins) m = 0.0;
  } else {
    m_frameMargins[0] = mm(b.left - d.left);
    m_frameMargins[1] = mm(b.top - d.top);
    m_frameMargins[2] = mm(d.right - b.right);
    m_frameMargins[3] = mm(d.bottom - b.bottom);
  }
  image->DestroyAllBlock();
  // Half the line width, so that the picture starts at the outer edge of the outline.
  const int m = int(line9600) / 2;
  f->RenderFilledInto(image, Trunc(high * (d.left - m) / 9600.0), Trunc(high * (d.top - m) / 9600.0), lineWidth,
                      m_outlineColor, m_fillColor, 0);
  // MoveBy is relative; starting from zero keeps the offsets of repeated rebuilds from adding up.
  m_previewFrame->SetPosition(0, 0);
  auto marginPx = [high](double mm) { return KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(high); };
  // The layer starts at the frame's corner less the overhang, so a tail reaching out to the left
  // or top does not push the frame aside. With the frame at 300, base 600, high 1200 and an
  // overhang of 120 pixels, the layer goes to 480.
  m_previewFrame->MoveBy(KxPoint(Trunc(high * r.left / base) - marginPx(m_frameMargins[0]),
                                 Trunc(high * r.top / base) - marginPx(m_frameMargins[1])));
  m_previewFrame->UpdateExtent();
}

}  // namespace PKTOOL
