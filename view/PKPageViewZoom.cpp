// Zoom, rotation, mirroring and scrolling of a page view. Each change reruns
// the transform and places the scroll bars; the page cache is kept wherever
// the render zoom stays (enlargements above 100 %, any rotation), and small
// scroll steps move the display bitmap and render only the strips that come
// into view.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "KxGdi.h"
#include "KxRgn.h"
#include "KxScrollBar.h"
#include "KxVOffscreen.h"
#include "PKBitmap.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageView.h"
#include "PKPageViewParent.h"
#include "PKPageViewUpdates.h"
#include "PKRender.h"
#include "PKViewHost.h"
#include "qzw/qzNumber.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

// In the fixed-point zoom this is 10, since 0.00256 * 4096 is about 10.49.
constexpr double kNavigateMinZoom = 0.00256;
constexpr int kFastScrollLimit = 256;  // steps below this move the display bitmap
// Pixels by which a newly shown strip reaches back into the part already on display.
constexpr int kFastScrollOverlap = 10;

// Converting through a mirrored or rotated view can swap the sides, which would make widths
// negative and the containment test fail.
KxRect Normalised(const KxRect& r) {
  return KxRect(std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom));
}

// The right and bottom edges do not belong to the rectangle, so neighbours that touch share no
// point.
bool Inside(const KxRect& r, const KxPoint& p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// Takes scale 1.0 as 100 % and point in window coordinates; that page point becomes the new
// centre, and null keeps the saved one. After the transform and scroll bars are brought up to
// date, the cache size and the progressive flag decide between a new cache, listing blocks of the
// old one, and a plain repaint.
void PKPageView::SetZoom(double scale, const KxPoint* point, int force) {
  // Must be read before the zoom changes, as the bands below compare the old page area with the
  // new one.
  const KxRect before = WindowToPageBoundingRect(GetViewRect(1));
  const double lower = navigate ? kNavigateMinZoom : minZoom;
  // NaN passes through std::clamp unchanged and has no integer value to convert to.
  if (std::isnan(scale)) scale = lower;
  scale = std::clamp(scale, lower, maxZoom);
  const int z = qzDouble2Int(scale * 4096);
  // The comparison is made after rounding to 1/4096, so a smaller change does nothing. With force
  // the view is still recentred at its present zoom, which ScrollLinkedViews depends on.
  if (z == zoom && !force) return;
  // The conversion has to run while the old zoom and transform are in force.
  if (point) savedCenter = WindowToPagePoint(point->x, point->y);
  zoom = z;
  // Blocks are rendered at 100 % at most: zoom 8192 renders at 4096 and is enlarged for display,
  // so the cache can outlive a change from 200 % to 400 %.
  renderZoom = std::min(steppedRenderZoom == 1 ? GetRenderZoom(z) : z, 4096);
  UpdateTransform();
  UpdateScrollBars(1);
  KxVOffscreen* cache = renderer ? renderer->GetPageImage() : nullptr;
  const bool cacheSizeDiffers =
      !cache || cache->GetWidth() != renderCanvasSize.cx || cache->GetHeight() != renderCanvasSize.cy;
  if (renderer && zoomedCanvasSize.cx != 0 && zoomedCanvasSize.cy != 0 && cacheSizeDiffers) {
    ResizeRenderer();
    Invalidate(nullptr, 7);
  } else if (progressive == 1) {
    // The composited blocks are still valid: list first the page bands that
    // came into view, then the rest of the view, and convert them in passes.
    const KxRect after = WindowToPageBoundingRect(GetViewRect(1));
    // Going from page columns 100 to 300 out to 50 to 350, the side bands are 50 to 100 and 300 to
    // 350. Zooming in on the same place makes the bands empty, and they are skipped.
    const KxRect bands[4] = {KxRect(after.left, after.top, before.left, after.bottom),
                             KxRect(before.right, after.top, after.right, after.bottom),
                             KxRect(after.left, after.top, after.right, before.top),
                             KxRect(after.left, before.bottom, after.right, after.bottom)};
    for (const KxRect& band : bands) {
      if (band.IsRectEmpty()) continue;
      const KxRect window = PageToWindowRectPlain(band);
      int count = 0;
      RenderDirtyBlocks(&window, 1, &count, 0, 0);
    }
    const KxRect view = GetViewRect(1);
    RenderDirtyBlocks(&view, 0, nullptr, 0, 0);
    if (m_hWnd) SetTimer(kTimerRedraw, 10);
  } else {
    Invalidate(nullptr, 7);
  }
  // The navigator's frame describes the top page view, so changes in other views leave it alone.
  if (pkGetViewHost()->GetFirstPageView() == this) pkGetViewHost()->RefreshNavigatorFrame();
}

void PKPageView::ZoomByStep(int up, const KxPoint* point) {
  SetZoom(GetNextZoomStep(zoom, up) * (1.0 / 4096), point, 0);
}

// Takes a window rectangle and uses the tighter side: 400 by 200 page pixels in an 800 by 600 view
// allow 2 and 3, so the zoom becomes 2.
void PKPageView::ZoomToRect(const KxRect& rect) {
  const KxRect p = Normalised(WindowToPageRect(rect));
  const KxRect v = GetViewRect(1);
  // A side of no length cannot be filled; the other side decides alone, and
  // a rect of no size leaves the zoom as it is.
  double s = 0;
  if (p.Width() > 0) s = double(v.Width()) / p.Width();
  if (p.Height() > 0) {
    const double sy = double(v.Height()) / p.Height();
    s = p.Width() > 0 ? std::min(s, sy) : sy;
  }
  if (!(s > 0)) return;
  const KxPoint centre = rect.CenterPoint();
  SetZoom(s, &centre, 0);
}

// Actual pixels and print size keep the page point in the middle of the view
// (inside the window's bar and scroll bars) in the middle.
void PKPageView::ZoomActualPixels() {
  const KxPoint centre = GetViewCenter(1);
  SetZoom(1.0, &centre, 0);
}

// The largest scale that shows the whole page or opened frame with 2 pixels to spare each way, or
// 0 when there is nothing to fit. An 802 by 602 view over 1600 by 2000 pixels gives min(0.5, 0.3),
// so 0.3 when exact and 0.25 when snapped.
double PKPageView::FitScale(int exact) const {
  const KxRect v = GetViewRect(1);
  const double w = v.Width() - 2, h = v.Height() - 2;
  PKPageDocument* doc = GetDocument();
  const PKPageInfo* info = doc ? doc->GetPageInfo() : nullptr;
  if (!info) return 0;
  double cw, ch;
  if (openedFrame) {
    const KxSize c = GetCanvasPixelSize(0);
    cw = c.cx;
    ch = c.cy;
  } else {
    cw = info->GetPageWidth().GetAsPixel(info->GetBaseResolution());
    ch = info->GetPageHeight().GetAsPixel(info->GetBaseResolution());
  }
  // A minimised view or an empty canvas has nothing to fit.
  if (w <= 0 || h <= 0 || (cw <= 0 && ch <= 0)) return 0;
  double s = cw > 0 ? w / cw : h / ch;
  if (cw > 0 && ch > 0) s = std::min(w / cw, h / ch);
  if (exact == 0) {
    // The smallest step doubles as the floor, taken for each scale below 0.0625.
    double snapped = 0.03125;
    for (double step : {4.0, 2.0, 1.0, 0.5, 0.25, 0.125, 0.0625}) {
      if (step <= s) {
        snapped = step;
        break;
      }
    }
    s = snapped;
  }
  return s;
}

// Tests for the state ZoomToFit leaves behind, so its clamping, rounding and scroll bar middle
// must stay the same as there. Without a window the zoom alone decides.
int PKPageView::IsWholePageShown(int exact) const {
  const double s = FitScale(exact);
  if (s <= 0) return 0;
  const double lower = navigate ? kNavigateMinZoom : minZoom;
  if (qzDouble2Int(std::clamp(s, lower, maxZoom) * 4096) != zoom) return 0;
  for (int id : {kScrollBarH, kScrollBarV}) {
    HWND hwnd = m_hWnd ? FindControl(id) : nullptr;
    if (!hwnd) continue;
    KxScrollBar bar(hwnd);
    KxScrollBar::_KxSCROLLINFO info{3, 0, 0, 0, 0};
    bar.GetScrollInfo(info, 0);
    // With minimum 0, end 1000 and page 600 the middle is 200. A bar that UpdateScrollBars zeroed
    // has its middle at 0.
    if (bar.GetScrollPos() != (info.end + info.minimum - info.page) / 2) return 0;
  }
  return 1;
}

// SetZoom returns early when the zoom is already right, so the bars are centred and the view is
// invalidated here in either case.
void PKPageView::ZoomToFit(int exact) {
  const double s = FitScale(exact);
  if (s <= 0) return;
  SetZoom(s, nullptr, 0);
  for (int id : {kScrollBarH, kScrollBarV}) {
    HWND hwnd = m_hWnd ? FindControl(id) : nullptr;
    if (!hwnd) continue;
    KxScrollBar bar(hwnd);
    KxScrollBar::_KxSCROLLINFO info{3, 0, 0, 0, 0};
    bar.GetScrollInfo(info, 0);
    bar.SetScrollPos((info.end + info.minimum - info.page) / 2);
  }
  // UpdateScrollBars places the bars from the saved centre, so without this the next call would
  // bring the old position back.
  SaveCenter();
  Invalidate(nullptr, 7);
}

void PKPageView::ZoomPrintSize() {
  PKViewHost* host = pkGetViewHost();
  const double s = host->GetPrintScaleView() * 0.01;
  // Accepts 1/128 to 8, so a percentage of 50 zooms to 0.5. Written as a negation, the test also
  // turns NaN away; the zoom then stays and the host asks for preferences.
  if (!(s >= 0.0078125 && s <= 8)) {
    host->AskPrintScalePreferences();
    return;
  }
  const KxPoint centre = GetViewCenter(1);
  SetZoom(s, &centre, 0);
}

// The bits of which choose what to set: 1 the angle, 2 the horizontal mirror, 4 the vertical one,
// so 5 leaves the horizontal mirror alone. The value -1 resets all three and has to be tested
// first, since it has those bits set as well.
int PKPageView::SetRotation(int which, int newAngle, int mirrorHorizontal, int mirrorVertical) {
  if (which == -1) {
    if (angle == 0 && mirrorH == 0 && mirrorV == 0) return 0;
    angle = mirrorH = mirrorV = 0;
  } else {
    if ((which & 7) == 0) return 0;
    if (which & 1) angle = newAngle;
    if (which & 2) mirrorH = mirrorHorizontal ? 1 : 0;
    if (which & 4) mirrorV = mirrorVertical ? 1 : 0;
  }
  transformed = angle != 0 || mirrorH || mirrorV ? 1 : 0;
  UpdateTransform();
  UpdateScrollBars(0);  // the saved centre stays in the middle
  Relayout(1, nullptr);
  // Rotation changes only the conversion into the display, not the
  // composited blocks, so the page cache stays valid.
  ResetDisplay();
  return 0;
}

// Lays the bars along the bottom and right edges and sets them so that the saved centre is in the
// middle, as far as the range allows. UpdateTransform has to run first, because both conversions
// here use its result.
void PKPageView::UpdateScrollBars(int saveCentre) {
  const KxRect v0 = GetViewRect(0);
  const KxRect v1 = GetViewRect(1);
  const KxRect canvasView = WindowToCanvasRect(v1);
  const KxPointD centre = PageToWindowDRaw(savedCenter.x, savedCenter.y);
  struct Axis {
    int id;
    bool horizontal;
  };
  for (const Axis& axis : {Axis{kScrollBarH, true}, Axis{kScrollBarV, false}}) {
    HWND hwnd = m_hWnd ? FindControl(axis.id) : nullptr;
    if (!hwnd) continue;
    KxScrollBar bar(hwnd);
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    const bool visible = ::IsWindowVisible(hwnd) != 0;
    int visibleLength, range, position;
    if (axis.horizontal) {
      const int t = r.bottom - r.top;
      // Each bar stops its own thickness short of the corner, where the two would otherwise
      // overlap.
      bar.MoveControl(v0.left, v0.bottom - t, v0.Width() - t, t, 0);
      visibleLength = v0.Width() - (visible ? t : 0);
      range = GetScrollWidth();
      position = static_cast<int>(std::trunc(centre.x - canvasView.Width() / 2));
    } else {
      const int t = r.right - r.left;
      bar.MoveControl(v0.right - t, v0.top, t, v0.Height() - t, 0);
      visibleLength = v0.Height() - (visible ? t : 0);
      range = GetScrollHeight();
      position = static_cast<int>(std::trunc(centre.y - canvasView.Height() / 2));
    }
    // A centre at 900 in a 600-pixel view asks for 600, but a range of 1000 allows 400. The outer
    // max must come last, since a canvas smaller than the view makes the limit negative.
    position = std::max(0, std::min(position, range - visibleLength));
    if (range < visibleLength) {
      bar.SetScrollInfo({3, 0, 0, 0, 0});
      bar.EnableControl(0);
    } else {
      bar.SetScrollInfo({3, position, range, 0, visibleLength});
      bar.EnableControl(visibleLength < range ? 1 : 0);
    }
  }
  // Clamping may have kept the wanted centre out of the middle; 1 adopts the centre reached, while
  // 0 keeps the wanted one for a later layout.
  if (saveCentre == 1) SaveCenter();
  if (parent) parent->NotifyNavigator();
}

void PKPageView::RestoreScrollPositions(int x, int y) {
  bool moved = false;
  for (const auto& [id, wanted] : {std::pair{kScrollBarH, x}, std::pair{kScrollBarV, y}}) {
    HWND hwnd = m_hWnd ? FindControl(id) : nullptr;
    if (!hwnd) continue;
    KxScrollBar bar(hwnd);
    KxScrollBar::_KxSCROLLINFO info{3, 0, 0, 0, 0};
    bar.GetScrollInfo(info, 0);
    // A position outside the present range is ignored instead of clamped, and each axis is judged
    // by itself.
    if (wanted < info.minimum || wanted > info.end - info.page || wanted == info.position) continue;
    bar.SetScrollPos(wanted);
    moved = true;
  }
  if (!moved) return;
  SaveCenter();
  ResetDisplay();
  if (parent) parent->NotifyNavigator();
}

// With recentre 1 the middle of the canvas becomes the centre. The bars are then updated without
// saving, so a clamped position does not replace it.
void PKPageView::UpdateScrollRanges(int recentre) {
  if (recentre == 1) {
    const KxSize canvas = GetCanvasPixelSize(0);
    savedCenter = KxPoint(canvas.cx / 2, canvas.cy / 2);
  }
  UpdateTransform();
  UpdateScrollBars(0);
  Relayout(1, nullptr);
  ResetDisplay();
}

// Moves the bars first, then redraws in one of three ways: everything at once for immediate, moved
// display plus new strips for small progressive steps, or a display reset. A finish of 1 ends a
// run of quick steps now instead of leaving that to the timer.
void PKPageView::ScrollBy(int dx, int dy, int immediate, int finish) {
  const KxRect v1 = GetViewRect(1);
  bool moved = false;
  struct Axis {
    int id, delta;
    uint16_t rulerFlag;
  };
  for (const Axis& axis : {Axis{kScrollBarH, dx, 1}, Axis{kScrollBarV, dy, 2}}) {
    HWND hwnd = m_hWnd ? FindControl(axis.id) : nullptr;
    if (!hwnd) continue;
    KxScrollBar bar(hwnd);
    KxScrollBar::_KxSCROLLINFO info{3, 0, 0, 0, 0};
    bar.GetScrollInfo(info, 0);
    // Steps past either end are cut to the limit, and an axis already there does not count as
    // moved.
    const int wanted = std::max(info.minimum, std::min(info.position + axis.delta, info.end - info.page));
    if (wanted == info.position) continue;
    if (axis.id == kScrollBarH)
      SetScrollX(wanted);
    else
      SetScrollY(wanted);
    if (display.rulers) rulerRedraw |= axis.rulerFlag;
    moved = true;
  }
  SaveCenter();
  // At the end of the range nothing moves, but quick steps made before are still completed with a
  // display reset.
  if (!moved) {
    if (fastScrollCount > 0) {
      if (m_hWnd) KillTimer(kTimerFastScroll);
      fastScrollCount = 0;
      ResetDisplay();
    }
  } else if (immediate == 1) {
    const int32_t savedProgressive = progressive, savedIncremental = incremental;
    // Both modes are off while this branch renders and paints, and get their saved values back
    // afterwards.
    progressive = incremental = 0;
    fastScrollCount = 0;
    dirtyList.RemoveAll();
    if (outlineBitmap) outlineBitmap->Free();
    outlineReady = 0;
    RenderDirtyBlocks(nullptr, 1, nullptr, 0, 0);
    Paint(nullptr, nullptr);
    wholeRedrawPending = 0;
    progressive = savedProgressive;
    incremental = savedIncremental;
    if (parent) parent->OnViewChanged(1);
  } else if (progressive == 1 && std::abs(dx) < kFastScrollLimit && std::abs(dy) < kFastScrollLimit) {
    // Only the strips that came into view are rendered, each reaching a few
    // pixels back into what was shown; the rest of the display is moved.
    KxRect v0 = GetViewRect(0);
    v0.left = v0.top = 0;
    KxRect bands[2];
    int n = 0;
    // With v1.right 800 and dx 30 the strip starts at 760. The requested step is used, not the
    // clamped one, so near the end of the range a strip can be wider than the movement.
    if (dx > 0) bands[n++] = KxRect(v1.right - dx - kFastScrollOverlap, 0, v0.right, v0.bottom);
    if (dx < 0) bands[n++] = KxRect(0, 0, v1.left - dx + kFastScrollOverlap, v0.bottom);
    if (dy > 0) bands[n++] = KxRect(0, v1.bottom - dy - kFastScrollOverlap, v0.right, v0.bottom);
    if (dy < 0) bands[n++] = KxRect(0, 0, v0.right, v1.top - dy + kFastScrollOverlap);
    int listed = 0;
    for (int i = 0; i < n; ++i) {
      int count = 0;
      RenderDirtyBlocks(&bands[i], 1, &count, 0, 0);
      listed += count;
    }
    ++fastScrollCount;
    if (listed > 0) {
      // The redraw handler is called directly, so the listed blocks need not wait for a timer
      // tick.
      OnViewTimer(kTimerRedraw);
    } else if (KxGdi* dc = m_hWnd ? GetGDI() : nullptr) {
      KxRgn clip;
      clip.CreateRectRgn(v1);
      // The clip keeps the bitmap inside the inner view rectangle, and is removed before the
      // rulers are drawn.
      dc->PushRgn(clip);
      ReuseDisplayBuffer(0);
      if (displayBitmap)
        BlitBitmap(dc, v1.left, v1.top, displayBitmap->GetWidth(), displayBitmap->GetHeight(), displayBitmap);
      dc->PopRgn();
      DrawRulers(dc);
      DrawTransformBox(dc);
      DrawFrameBox(dc);
      ReleaseGDI(dc);
    }
    if (m_hWnd) {
      // Restarting the timer makes the 300 ms count from the latest step.
      KillTimer(kTimerFastScroll);
      SetTimer(kTimerFastScroll, 300);
    }
    if (parent) parent->OnViewChanged(1);
  } else {
    ++fastScrollCount;
    ResetDisplay();
    if (m_hWnd) {
      KillTimer(kTimerFastScroll);
      SetTimer(kTimerFastScroll, 300);
    }
    if (parent) parent->OnViewChanged(1);
  }
  if (finish == 1 && fastScrollCount > 0) {
    if (m_hWnd) KillTimer(kTimerFastScroll);
    fastScrollCount = 0;
    ResetDisplay();
  }
  // The navigate view does not drive others, nor does a view whose linkedScrolling is cleared
  // while ScrollLinkedViews moves it.
  if (pkGetViewHost()->GetPageViewLink() == 1 && linkedScrolling == 1 && !navigate)
    ScrollLinkedViews(GetDocument(), this);
}

void ScrollLinkedViews(PKPageDocument* doc, PKPageView* view) {
  if (!doc || !view) return;
  const PKViewHost* host = pkGetViewHost();
  auto follows = [&](const PKPageView* other) {
    // Views of the same document that have another frame open are left alone.
    return other != view && other->GetDocument() == doc && other->openedFrame == view->openedFrame;
  };
  bool any = false;
  for (PKPageView* v = host->GetFirstPageView(); v && !any; v = host->GetNextPageView(v)) any = follows(v);
  if (!any) return;
  const KxPoint centre = view->GetViewCenter(0);
  const KxPoint pc = view->WindowToPagePoint(centre.x, centre.y);
  const double s = view->zoom / 4096.0;
  const KxRect vr = view->GetViewRect(0);
  // The corners are converted one by one, so a rotated view is tested by its real corners and not
  // by a bounding box.
  const KxPoint corners[4] = {view->WindowToPagePoint(vr.left, vr.top), view->WindowToPagePoint(vr.right, vr.top),
                              view->WindowToPagePoint(vr.right, vr.bottom),
                              view->WindowToPagePoint(vr.left, vr.bottom)};
  for (PKPageView* m = host->GetFirstPageView(); m; m = host->GetNextPageView(m)) {
    if (!follows(m)) continue;
    const KxRect p = Normalised(m->WindowToPageRect(m->GetViewRect(0)));
    const double u = m->zoom / 4096.0;
    // Counts the centre and four corners, so 5 means that m shows all the tested points and 0 that
    // it shows none.
    int inside = Inside(p, pc) ? 1 : 0;
    for (const KxPoint& c : corners) inside += Inside(p, c) ? 1 : 0;
    // A less zoomed-in view follows once the areas no longer overlap; a more
    // zoomed-in one as soon as it no longer shows all of this view's area.
    const bool move = s <= u ? inside == 0 : inside != 5;
    if (!move) continue;
    m->linkedScrolling = 0;
    const KxPoint target = m->PageToWindowPoint(pc.x, pc.y);
    // Passing m's own zoom changes no scale; the forced call serves to bring the shared centre
    // point into the middle of m.
    m->SetZoom(u, &target, 1);
    m->linkedScrolling = 1;
  }
}

}  // namespace PKTOOL
