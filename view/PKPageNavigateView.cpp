/*
 * Shows the whole page small and draws two outlines over it: the part the first page view shows,
 * and that view's full canvas. Sizing picks the zoom and centres the page, both paint paths end by
 * drawing the outlines, and a press or drag scrolls the other page view. Positions pass between
 * the two views through page coordinates, which keeps them right when the views differ in zoom or
 * rotation. The outlines and scrolling need a first page view other than this one.
 */
#include "PKPageNavigateView.h"

#include <algorithm>
#include <cmath>

#include "KxException.h"
#include "KxGdi.h"
#include "KxRgn.h"
#include "KxVOffscreen.h"
#include "PKBitmap.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKRender.h"
#include "PKViewHost.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr int kQuadCursor = 143;
constexpr uint32_t kVisibleColour = 0x0000FF;  // red, 0x00BBGGRR
constexpr uint32_t kCanvasColour = 0xFF0000;   // blue
constexpr uint32_t kBackground = 0xC8C8C8;     // the page views' colour outside the page

}  // namespace

// The zoom limits run from 1/64 to 4.
PKPageNavigateView::PKPageNavigateView() {
  minZoom = 0.015625;
  maxZoom = 4.0;
  progressive = 0;  // every redraw runs to its end
  display.rulers = 0;
  navigate = 1;
}

PKPageNavigateView::~PKPageNavigateView() = default;

// Fits the page's longer side into three quarters of the view's shorter side
// and centres the canvas.
void PKPageNavigateView::OnSize() {
  PKPageDocument* doc = GetDocument();
  if (!m_hWnd || !doc || !doc->GetPageInfo()) return;
  const PKPageInfo* info = doc->GetPageInfo();
  const int w = info->GetPageWidth().GetAsPixel(info->GetBaseResolution());
  const int h = info->GetPageHeight().GetAsPixel(info->GetBaseResolution());
  const KxRect v = GetViewRect(0);
  const int vw = v.Width(), vh = v.Height();
  // A 400 by 300 view gives 300 and 225. For a page of 2000 by 3000 pixels the zoom is 225 / 3000
  // = 0.075, which shows it at 150 by 225.
  const int a = static_cast<int>(std::trunc(0.75 * vw)), b = static_cast<int>(std::trunc(0.75 * vh));
  if (std::max(w, h) > 0) SetZoom(double(std::min(a, b)) / std::max(w, h), nullptr, 0);
  // ScrollBy takes a distance, so the current position is subtracted: scroll width 1000, view
  // width 400 and position 100 give 500 - 200 - 100 = 200. The extents are read after SetZoom so
  // that they belong to the new zoom.
  ScrollBy(GetScrollWidth() / 2 - vw / 2 - GetScrollX(), GetScrollHeight() / 2 - vh / 2 - GetScrollY(), 0, 0);
  PKPageView::OnSize();
}

// The outlines go on top of the finished page; when the base paints nothing, they are left out
// too.
int PKPageNavigateView::Paint(KxGdi* dc, const KxRect* rect) {
  if (!PKPageView::Paint(dc, rect)) return 0;
  DrawQuads(dc);
  return 1;
}

void PKPageNavigateView::PaintDirty(KxGdi* dc) {
  if (!dc) return;
  const KxRect v = GetViewRect(1);
  dc->LockPort();
  KxRgn clip;
  clip.CreateRectRgn(v);
  dc->PushRgn(clip);
  RenderDirtyBlocks(&v, 0, nullptr, 0, 0);
  if (dirtyList.GetCount() > 0) {
    if (displayBitmap && displayBitmap->GetWidth() == v.Width() && displayBitmap->GetHeight() == v.Height()) {
      BlitBitmap(dc, v.left, v.top, v.Width(), v.Height(), displayBitmap);
    } else if (v.Width() > 0 && v.Height() > 0) {
      delete displayBitmap;
      // Nulled before the allocation, so a throw from new leaves no pointer to the deleted bitmap.
      displayBitmap = nullptr;
      displayBitmap = new PKBitmap;
      displayBitmap->Create(v.Width(), v.Height(), 32);
      displayBitmap->FillRect(KxRect(0, 0, v.Width(), v.Height()), kBackground, 0);
      KxVOffscreen* cache = renderer ? renderer->GetPageImage() : nullptr;
      // The test on renderZoom also guards the division in toCanvas.
      if (cache && renderZoom > 0) {
        int across = 0, down = 0;
        cache->GetBlockCount(&across, &down);
        const KxPoint scroll(GetScrollX(), GetScrollY());
        const KxRect placement(scroll.x, scroll.y, scroll.x + v.Width(), scroll.y + v.Height());
        for (int i = 0; i < dirtyList.GetCount(); ++i) {
          const KxRect e = dirtyList[i];
          // Scales a cache coordinate to the current zoom and adds the origin: 512 at zoom 50 over
          // render zoom 100 with origin 10 gives 266. The product is formed in 64 bits so that
          // large pages do not overflow.
          const auto toCanvas = [this](LONG c, LONG o) { return static_cast<LONG>(int64_t(c) * zoom / renderZoom + o); };
          KxRect canvas(toCanvas(e.left, origin.x), toCanvas(e.top, origin.y), toCanvas(e.right, origin.x),
                        toCanvas(e.bottom, origin.y));
          if (zoom == renderZoom) {
            CopySame(displayBitmap, cache, placement, e, canvas);
          } else {
            // Blocks are 256 pixels square and numbered row by row: left 512, top 256 with 5
            // blocks across gives 1 * 5 + 2 = 7.
            const int block = (e.top >> 8) * across + (e.left >> 8);
            CopyRotated(displayBitmap, cache, placement, canvas, 1, block);
          }
        }
      }
      dirtyList.RemoveAll();
      BlitBitmap(dc, v.left, v.top, v.Width(), v.Height(), displayBitmap);
    }
  }
  dc->PopRgn();
  dc->UnlockPort();
  DrawQuads(dc);
}

// Answers 0, leaving out untouched, when there is no other page view or its window is missing or
// minimised. The corners run clockwise from the top left; DrawQuads relies on the first two being
// the top edge.
int PKPageNavigateView::GetVisibleQuad(KxPoint out[4]) const {
  const PKPageView* page = pkGetViewHost()->GetFirstPageView();
  if (!page || page == this || !page->GetHandle() || ::IsIconic(page->GetHandle())) return 0;
  const KxRect r = page->GetViewRect(1);
  const KxPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (int i = 0; i < 4; ++i) {
    const KxPoint p = page->WindowToPagePoint(corners[i].x, corners[i].y);
    out[i] = PageToWindowPoint(p.x, p.y);
  }
  return 1;
}

int PKPageNavigateView::GetCanvasQuad(KxPoint out[4]) const {
  const PKPageView* page = pkGetViewHost()->GetFirstPageView();
  if (!page || page == this || !page->GetHandle() || ::IsIconic(page->GetHandle())) return 0;
  const int w = page->GetScrollWidth(), h = page->GetScrollHeight();
  // These corners are scroll positions, not window points, hence WindowToPage here, as for the
  // scroll position in OnPointerMove.
  const KxPoint corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int i = 0; i < 4; ++i) {
    const KxPoint p = page->WindowToPage(corners[i].x, corners[i].y);
    out[i] = PageToWindowPoint(p.x, p.y);
  }
  return 1;
}

// A polygon region is used because the outline may be tilted, and a bounding rectangle would then
// hit outside it.
int PKPageNavigateView::HitVisibleQuad(int x, int y) const {
  KxPoint quad[4];
  if (!GetVisibleQuad(quad)) return 0;
  KxRgn region;
  region.CreatePolygonRgn(quad, 4);
  return region.PtInRgn(x, y) ? 1 : 0;
}

void PKPageNavigateView::UpdateCursor(int x, int y) {
  if (HitVisibleQuad(x, y))
    pkGetPageServices()->SetCursorResource(kQuadCursor);
  else
    ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
}

void PKPageNavigateView::DrawQuads(KxGdi* dc) {
  KxPoint visible[4], canvas[4];
  if (!GetVisibleQuad(visible)) return;
  // With a null dc the method obtains one and releases it at the end; a dc passed in stays with
  // the caller.
  const bool own = dc == nullptr;
  if (own) dc = m_hWnd ? GetGDI() : nullptr;
  if (!dc) return;
  KxRgn clip;
  clip.CreateRectRgn(GetViewRect(1));
  dc->PushRgn(clip);
  dc->PolygonFill(visible, 4, 1, kVisibleColour, 0, 0);
  // The page view's top edge is drawn thicker so its orientation shows.
  dc->DrawLine(visible[0], visible[1], 2, kVisibleColour);
  if (GetCanvasQuad(canvas)) dc->PolygonFill(canvas, 4, 1, kCanvasColour, 0, 0);
  dc->PopRgn();
  if (own) ReleaseGDI(dc);
}

void PKPageNavigateView::OnButtonDown(int x, int y) {
  try {
    PKPageView* page = pkGetViewHost()->GetFirstPageView();
    if (page && page != this && !HitVisibleQuad(x, y)) {
      // The page view jumps so that the clicked page point is its centre.
      const KxPoint p = WindowToPagePoint(x, y);
      const KxPoint c = page->PageToWindow(p.x, p.y);
      const KxRect shown = page->WindowToCanvasRect(page->GetViewRect(1));
      // Half the shown size is taken off so that the point lands in the middle: position 900,
      // shown width 400 and scroll 500 move the view by 200.
      page->ScrollBy(c.x - shown.Width() / 2 - page->GetScrollX(), c.y - shown.Height() / 2 - page->GetScrollY(), 0,
                     0);
      UpdateCursor(x, y);
    }
    // Set for presses inside and outside the outline, so a click that made the view jump can go
    // straight on as a drag.
    dragging = 1;
    dragStart = dragLast = KxPoint(x, y);
  } catch (const KxException& error) {
    pkGetPageServices()->ShowError(error);
  }
}

int PKPageNavigateView::OnPointerMove(int x, int y) {
  try {
    if (!dragging) {
      UpdateCursor(x, y);
      return 0;
    }
    if (KxPoint(x, y) == dragLast) return 0;
    PKPageView* page = pkGetViewHost()->GetFirstPageView();
    if (page && page != this) {
      // Both conversions go through page coordinates, so a navigator pixel
      // moves the page view by its page distance whatever its rotation.
      const int sx = page->GetScrollX(), sy = page->GetScrollY();
      // The scroll position is carried into navigator pixels, shifted by the pointer's step and
      // carried back; the difference from the old position is the distance to scroll.
      const KxPoint p = page->WindowToPage(sx, sy);
      KxPoint n = PageToWindowPoint(p.x, p.y);
      n.Offset(x - dragLast.x, y - dragLast.y);
      const KxPoint q = WindowToPagePoint(n.x, n.y);
      const KxPoint c = page->PageToWindow(q.x, q.y);
      page->ScrollBy(c.x - sx, c.y - sy, 0, 0);
    }
    // Steps are measured from the last handled point, so this is updated even when there was no
    // page view to scroll.
    dragLast = KxPoint(x, y);
  } catch (const KxException& error) {
    pkGetPageServices()->ShowError(error);
  }
  return 0;
}

void PKPageNavigateView::OnButtonUp() { dragging = 0; }

}  // namespace PKTOOL
