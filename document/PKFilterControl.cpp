/*
 * Lets the user place and drag up to ten reference points on the page and has the attached filter
 * regenerate its effect when one has moved. Press, drag, release and hover are offered to the
 * filter first; what it declines works on the handles. A press marks one handle as held (drag 1)
 * and a drag step moves it (drag 2). The release clears that mark and compares the handle with its
 * start point to decide whether to regenerate. Handles are kept in page coordinates and converted
 * to window points for drawing and for the jitter test.
 */
#include "PKFilterControl.h"

#include <cstdlib>

#include "PKBitmap.h"
#include "PKFilter.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// In the display bitmap's order, 0xAABBGGRR.
constexpr uint32_t kGrabbedColor = 0xFFFF0000u;  // blue
constexpr uint32_t kHandleColor = 0xFF00FFFFu;   // yellow

// The hand tool's override: with Space held nothing reaches the control.
bool SpaceHeld() { return (GetKeyState(VK_SPACE) & 0x8000) != 0; }

}  // namespace

PKFilterControl::PKFilterControl(PKPageDocument* owner) : PKBitmapControl(owner) {}

PKPageViewBase* PKFilterControl::EditView() const {
  PKPageDocument* page = GetOwnerDocument();
  return page ? PKPageDocument::FindPageEditView(page) : nullptr;
}

void PKFilterControl::SetPlacementMode(int mode) {
  m_placementMode = mode;
  if (mode == 1)
    for (Handle& h : m_handles) h.placed = 0;
}

void PKFilterControl::SetPointCount(int n) {
  // With n = 2, handles 0 and 1 are enabled and placed and 2 to 9 are neither; an n above 10 turns
  // on all ten.
  for (int i = 0; i < kHandleCount; ++i) m_handles[i].enabled = m_handles[i].placed = i < n ? 1 : 0;
}

KxPoint PKFilterControl::GetHandlePoint(int i) const {
  return Valid(i) ? KxPoint(m_handles[i].x, m_handles[i].y) : KxPoint();
}

void PKFilterControl::SetHandlePoint(int i, int x, int y) {
  if (!Valid(i)) return;
  m_handles[i].x = x;
  m_handles[i].y = y;
  // A disabled handle keeps the new coordinates but does not become placed.
  if (m_handles[i].enabled) m_handles[i].placed = 1;
}

void PKFilterControl::SetPlaced(int i, int value) {
  if (!Valid(i) || (value == 1 && !m_handles[i].enabled)) return;
  m_handles[i].placed = value;
}

bool PKFilterControl::InHitBox(const Handle& h, const KxPoint& p, const PKPageViewBase* view) const {
  const double zoom = view && view->GetZoomScale() > 0.0 ? view->GetZoomScale() : 1.0;
  // The box keeps about the same size on screen, so its page size shrinks as the zoom grows: 5 at
  // scale 1, 10 at 0.5, and 2 at 2.0 after truncation. A missing view or a scale of 0 counts as 1.
  const int box = int(double(kHitBox) / zoom);
  return std::abs(h.x - p.x) <= box && std::abs(h.y - p.y) <= box;
}

void PKFilterControl::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  if (m_filter) m_filter->DrawIntoPage(destination, view, &request);
}

void PKFilterControl::DrawOverlayOnView(PKPageViewBase* view) {
  if (!view) return;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  // The filter is asked for any view, even one without a bitmap, and a nonzero answer replaces the
  // handle crosses.
  if (m_filter && m_filter->DrawOverlay(nullptr, view, 0)) return;
  if (!bitmap || view != EditView()) return;
  // The display bitmap starts at the view rectangle's corner.
  const KxRect viewRect = view->GetViewRect(0);
  // Drawn from last to first so that handle 0 ends up on top; where handles overlap, the lowest
  // index is also the one a press finds first.
  for (int i = kHandleCount - 1; i >= 0; --i) {
    const Handle& h = m_handles[i];
    if (!h.enabled || !h.placed) continue;
    KxPoint w = view->PageToWindowPoint(h.x, h.y);
    w.x -= viewRect.left;
    w.y -= viewRect.top;
    const uint32_t color = h.grabbed ? kGrabbedColor : kHandleColor;
    bitmap->DrawLine(w.x - 5, w.y - 5, w.x + 5, w.y + 5, 2, color, 0);
    bitmap->DrawLine(w.x - 5, w.y + 5, w.x + 5, w.y - 5, 2, color, 0);
  }
}

int PKFilterControl::OnPointerDown(const KxPoint& point, uint32_t) {
  if (SpaceHeld()) return 0;
  PKPageViewBase* view = EditView();
  if (m_filter && m_filter->OnButtonDown(point.x, point.y, view)) return 1;
  // Clearing all marks first keeps at most one handle held. A press taken by the filter returns
  // before this and leaves the marks alone.
  for (Handle& h : m_handles) h.grabbed = h.drag = 0;
  if (!view || m_bDragLocked) return 0;
  auto started = [&] {
    m_press = m_last = point;
    // The handle is drawn grabbed at once (the overlay is laid out again).
    if (auto* edit = dynamic_cast<PKPageEditViewBase*>(view)) edit->Update(0, 1);
    return 1;
  };
  auto grab = [&] {
    for (Handle& h : m_handles) {
      if (!h.enabled || !h.placed || !InHitBox(h, point, view)) continue;
      // The start point lets the release tell a real move from a plain click on the handle.
      h.x0 = h.x;
      h.y0 = h.y;
      h.grabbed = 1;
      h.drag = 1;
      return started();
    }
    return 0;
  };
  auto place = [&] {
    for (Handle& h : m_handles) {
      // In placement mode this picks the first enabled handle not yet placed; otherwise it picks
      // the first placed one, which jumps to the pointer.
      if (!h.enabled || (m_placementMode == 1 ? h.placed : !h.placed)) continue;
      h.x = point.x;
      h.y = point.y;
      // A start of 0, 0 makes the release count as a move even without a drag, unless the point
      // itself is 0, 0.
      h.x0 = h.y0 = 0;
      h.grabbed = 1;
      h.drag = 1;
      if (m_placementMode == 1) h.placed = 1;
      return started();
    }
    return 0;
  };
  if (m_placementMode != 1) return m_clickToPlace ? place() : grab();
  int answer = grab();
  if (!answer && m_clickToPlace) {
    answer = place();
    if (!answer) pkGetPageServices()->UpdatePageViews(GetOwnerDocument(), PageViewUpdate::Invalidate);
  }
  // Called last, when the handle marks are settled, so the listener can ask which handle is
  // grabbed.
  if (m_pressListener) m_pressListener();
  return answer;
}

int PKFilterControl::OnPointerDrag(const KxPoint& point, HWND) {
  if (SpaceHeld()) return 0;
  PKPageViewBase* view = EditView();
  if (m_filter && m_filter->OnPointerMove(point.x, point.y, view)) return 1;
  m_current = point;
  if (view) {
    const KxPoint w = view->PageToWindowPoint(point.x, point.y);
    const KxPoint l = view->PageToWindowPoint(m_last.x, m_last.y);
    const KxPoint p = view->PageToWindowPoint(m_press.x, m_press.y);
    // A step within one window pixel of both m_last and m_press is ignored: pressed at x = 100,
    // nothing moves at 101, and at 102 the handle follows. m_last stays at the press while m_press
    // follows the handle, so further from the start even one-pixel steps count.
    const bool near = std::abs(w.x - l.x) <= 1 && std::abs(w.y - l.y) <= 1 && std::abs(w.x - p.x) <= 1 &&
                      std::abs(w.y - p.y) <= 1;
    if (near) {
      for (const Handle& h : m_handles)
        if (h.drag) return 1;
      return 0;
    }
  }
  for (Handle& h : m_handles) {
    if (!h.drag) continue;
    h.x = point.x;
    h.y = point.y;
    h.drag = 2;
    m_press = point;
    if (auto* edit = dynamic_cast<PKPageEditViewBase*>(view)) edit->Update(0, 1);
    return 1;
  }
  return 0;
}

int PKFilterControl::OnPointerUp(const KxPoint& point, uint32_t) {
  if (SpaceHeld()) return 0;
  PKPageViewBase* view = EditView();
  if (m_filter && m_filter->OnButtonUp(point.x, point.y, view)) return 1;
  int dragged = 0, moved = 0;
  if (view) {
    // A mouse drag's steps come with the stroke's ticks and a waiting release
    // is taken before a tick that is due: a handle in hand goes where the
    // button went up, as a last step would take it.
    OnPointerDrag(point, nullptr);
    for (Handle& h : m_handles) {
      if (h.drag != 1 && h.drag != 2) continue;
      h.drag = 0;
      dragged = 1;
      if (h.x != h.x0 || h.y != h.y0) moved = 1;
    }
  }
  // The filter is marked changed only after Regenerate has returned. If it throws, the wait cursor
  // is taken back before the exception goes on.
  if (m_filter && moved) {
    PKPageServices* services = pkGetPageServices();
    services->SetWaitCursor(1);
    try {
      m_filter->Regenerate(view, 1);
    } catch (...) {
      services->SetWaitCursor(0);
      throw;
    }
    services->SetWaitCursor(0);
    m_filter->SetChanged(1);
  }
  // After a handle's drag the overlay too, so the handle is drawn released
  // where it now stands; a plain release leaves the overlay (a tool's own
  // marks shown there) as it is.
  if (!m_filter || dragged)
    pkGetPageServices()->UpdatePageViews(GetOwnerDocument(), PageViewUpdateIf(moved, PageViewUpdate::Invalidate) |
                                                                 PageViewUpdateIf(dragged, PageViewUpdate::Relayout));
  return dragged || moved;
}

int PKFilterControl::OnPointerHover(const KxPoint& point, int* cursorId, HWND) {
  PKPageViewBase* view = EditView();
  if (!view || !cursorId) return 0;
  if (m_filter && m_filter->GetCursor(point.x, point.y, *cursorId, view)) return 1;
  if (m_clickToPlace) {
    // With click-to-place on, the handle cursor shows everywhere, except in placement mode once
    // all ten handles are enabled and placed.
    bool all = m_placementMode == 1;
    if (all)
      for (const Handle& h : m_handles) all = all && h.enabled && h.placed;
    if (!all) {
      *cursorId = kHandleCursor;
      return 1;
    }
  }
  // While a handle is held, the cursor stays even when the pointer is outside its box, and the
  // boxes are not tested.
  bool dragging = false;
  for (const Handle& h : m_handles) dragging = dragging || h.drag == 1 || h.drag == 2;
  for (int i = kHandleCount - 1; i >= 0; --i) {
    const Handle& h = m_handles[i];
    if (h.drag == 1 || h.drag == 2 || (!dragging && InHitBox(h, point, view))) {
      *cursorId = kHandleCursor;
      return 1;
    }
  }
  return 0;
}

}  // namespace PKTOOL
