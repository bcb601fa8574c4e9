/*
 * Builds and draws what lies on top of the page image: layer and control marks, the preview line,
 * the selection's moving outline and the ruler bands. Relayout keeps an overlay bitmap matched to
 * window size, angle, zoom and scroll position, and redraws the marks when one of them changes.
 * The outline is made in two stages: a one-bit mask cached under outlineReady, then dashes drawn
 * from it with antsPhase. The mask therefore has to be invalidated whenever the view or selection
 * changes, while a new phase needs only the second stage. Rulers are cached in two band bitmaps
 * governed by rulerRedraw.
 */
#include "PKPageView.h"

#include <cstring>
#include <utility>

#include "KxGdi.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmap.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageViewUpdates.h"
#include "PKRender.h"
#include "PKSelectArea.h"
#include "PKViewHost.h"
#include "PKWindowDrawing.h"
#include "kxwWindowState.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kPreviewLineColor = 0x80000000u;  // black at half alpha
constexpr int kBandWidth = 23;                       // a band bitmap: the 22-pixel band and its frame line
constexpr uint16_t kRedrawTop = 1, kRedrawLeft = 2, kRedrawRecreate = 0x1000;

void ClearBitmap(PKBitmap* bitmap) {
  if (bitmap && bitmap->GetPixels())
    std::memset(bitmap->GetPixels(), 0, static_cast<size_t>(bitmap->GetRowBytes()) * bitmap->GetHeight());
}

// The selection mask a view shows: the work one while a selection transform
// is shown, else the current one.
PKLayer* ShownSelectionLayer(const PKSelectArea& area, int transformValue) {
  return transformValue ? area.GetWorkLayer() : area.GetLayer();
}

KxRect ShownSelectionRect(const PKSelectArea& area, int transformValue) {
  KxRect r;
  area.GetAreaRect(transformValue ? 1 : 0, &r);
  return r;
}

// The three band rectangles for a view rectangle (see the class's field notes).
struct Bands {
  // Bands overlap the view and each other by a pixel so that their frame lines coincide.
  KxRect left, top, corner;
  explicit Bands(const KxRect& v)
      : left(v.left - kBandWidth, v.top - 1, v.left, v.bottom + 1),
        top(v.left - 1, v.top - kBandWidth, v.right + 1, v.top),
        corner(v.left - kBandWidth, v.top - kBandWidth, v.left, v.top) {}
};


// The view's own transform taken backwards, canvas to page pixels, as a
// transform record: page = (A (u - ox) + C (v - oy) + G) / zoom, likewise
// with B, D and H for y.
PKSelectTransformRecord ViewInverseRecord(const PKPageView& view) {
  PKSelectTransformRecord r;
  // A zoom that is not positive is passed on as 0. The matrix goes in transposed, matC beside
  // matA, because the record runs from canvas to page.
  r.q = view.zoom > 0 ? view.zoom : 0;
  r.m11 = view.matA;
  r.m12 = view.matC;
  r.m21 = view.matB;
  r.m22 = view.matD;
  r.cx = view.origin.x;
  r.cy = view.origin.y;
  r.tx = view.offG;
  r.ty = view.offH;
  return r;
}

}  // namespace

// ---- Overlay ----

void PKPageView::Relayout(int mode, KxRect* rect) {
  if (!m_hWnd) return;
  RECT client;
  GetClientRect(&client);
  // The overlay is the size of the display bitmap: the client less one pixel
  // each way. A minimised or collapsed window has none.
  const int w = client.right - client.left - 1, h = client.bottom - client.top - 1;
  if (w < 1 || h < 1) return;
  const int sx = GetScrollX(), sy = GetScrollY();
  // Only a new size needs a new bitmap; a changed angle, zoom or scroll position reuses the old
  // one after clearing.
  const bool resized = !overlayBitmap || !overlayBitmap->GetPixels() || w != overlayWidth || h != overlayHeight;
  if (resized || angle != overlayAngle || zoom != overlayZoom || sx != overlayScrollX || sy != overlayScrollY) {
    // The cached mask was made for the old scroll position and scale, so it must be rebuilt before
    // dashes are drawn again.
    if (HasSelection()) outlineReady = 0;
    if (!overlayBitmap) overlayBitmap = new PKBitmap;
    if (resized) {
      overlayWidth = overlayHeight = -1;
      overlayBitmap->Create(w, h, 32);
      overlayWidth = w;
      overlayHeight = h;
    }
    overlayAngle = angle;
    overlayZoom = zoom;
    overlayScrollX = sx;
    overlayScrollY = sy;
    ClearBitmap(overlayBitmap);
    DrawOverlayMarks();
  } else if (mode == 1) {
    // With unchanged geometry, mode 1 erases the given part, clipped to the bitmap, or everything
    // when rect is null. The marks are then all drawn again. Other modes leave the overlay's
    // contents and only add the outline.
    if (rect) {
      KxRect r(std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, overlayWidth),
               std::min(rect->bottom, overlayHeight));
      if (!r.IsRectEmpty()) overlayBitmap->FillRect(r, 0, 0);
    } else {
      ClearBitmap(overlayBitmap);
    }
    DrawOverlayMarks();
  }
  PKPageDocument* doc = GetDocument();
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  KxRect bounds;
  // While a fast scroll is counted, the outline is left out.
  if (area && area->GetAreaRect(0, &bounds) && fastScrollCount < 1) {
    KxRect drawn;
    if (transformed) BuildSelectionOutlineTransformed(drawn);
    else BuildSelectionOutline(drawn);
  }
}

void PKPageView::DrawOverlayMarks() {
  PKPageDocument* doc = GetDocument();
  if (!overlayBitmap || !overlayBitmap->GetPixels()) return;
  PKLayerArray drawList;
  // The list only borrows the view's layers, so it must not delete them when it goes out of scope.
  drawList.SetOwnsLayers(0);
  drawList.Build(this, &viewLayers, 1);
  // Layers and page controls draw their marks into what the lower libraries
  // see as the view's display bitmap; for this pass that is the overlay.
  struct Swap {
    // The destructor swaps back on every way out, so the view cannot be left with its two bitmaps
    // exchanged. Until then displayBitmap below means the overlay.
    PKBitmap*& a;
    PKBitmap*& b;
    Swap(PKBitmap*& x, PKBitmap*& y) : a(x), b(y) { std::swap(a, b); }
    ~Swap() { std::swap(a, b); }
  } swap(displayBitmap, overlayBitmap);
  // Goes from the last index to the first, so the layer at index 0 draws over the others; the
  // document's controls come after all layers.
  for (int i = drawList.GetCount() - 1; i >= 0; --i)
    if (PKLayer* layer = drawList.GetLayer(i)) layer->DrawOverlayOnView(this);
  if (doc) {
    KxRect viewRect = GetViewRect(1);
    doc->ControlsDraw(displayBitmap, this, &viewRect);
  }
}

void PKPageView::ShowLinePreview(KxPoint from, KxPoint to, int noLine) {
  // Wipes the previous preview line by redrawing the overlay. With noLine set to 1 that is all
  // that happens before the flush, which removes the line from the screen.
  if (overlayBitmap) Relayout(1, nullptr);
  const bool line = noLine != 1 && overlayBitmap && overlayBitmap->GetPixels();
  if (line) overlayBitmap->DrawLine(from.x, from.y, to.x, to.y, 1, kPreviewLineColor, 0);
  FlushOverlay(nullptr);
  if (line) pkGetViewHost()->OnToolViewPaint(this);
}

// ---- Selection outline ----

int PKPageView::BuildSelectionOutline(KxRect& out) {
  out = KxRect();
  if (overlaySuppressed) return 0;
  PKPageDocument* doc = GetDocument();
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  if (!area) return 0;
  const KxRect v = GetViewRect(1);
  const int64_t z = zoom;
  if (z <= 0) return 0;
  const int sx = GetScrollX(), sy = GetScrollY();
  PKLayer* shown = ShownSelectionLayer(*area, selectionTransform);
  const KxRect shownRect = ShownSelectionRect(*area, selectionTransform);
  // The mask is rebuilt only when it has been invalidated. Otherwise the call goes straight to the
  // dashes, which keeps the animation cheap.
  if (!outlineReady && !navigate) {
    if (!shown || !shown->GetImage()) return 0;
    if (!outlineBitmap) outlineBitmap = new PKBitmap;
    KxVOffscreen* image = shown->GetImage();
    // The layer's place relative to the opened frame, in the layer's pixels.
    const double high = doc->GetPageInfo()->GetHighResolution();
    const KxPoint framePx = GetFrameOriginPx(0);
    const KxPoint held = shown->GetPosition();
    // Positions are in high-resolution pixels; this factor takes them to the layer's own. At 1200
    // high and 600 for the layer it is 0.5, so a distance of 100 becomes 50.
    const double toLayer = high > 0 ? shown->GetResolution() / high : 0.0;
    const KxPoint d(static_cast<int>(toLayer * (held.x - framePx.x)), static_cast<int>(toLayer * (held.y - framePx.y)));
    // The page area shown, one pixel to spare, in the layer's pixels.
    KxRect f(static_cast<int>((sx - scrollMargin.x - 1) * 4096 / z),
             static_cast<int>((sy - scrollMargin.y - 1) * 4096 / z),
             static_cast<int>((int64_t(v.Width()) + sx - scrollMargin.x + 1) * 4096 / z),
             static_cast<int>((int64_t(v.Height()) + sy - scrollMargin.y + 1) * 4096 / z));
    // From frame-relative to layer-relative coordinates, as the selection rectangle and the image
    // blocks use the latter.
    f.OffsetRect(-d.x, -d.y);
    // No selected part is in view. The mask is not marked ready, so the next call looks again.
    if (!f.IntersectRect(f, shownRect)) return 0;
    KxTArray<RECT> blocks;
    if (image->GetBlockArea(f, blocks, 0) == 0) return 0;
    // Two pixels larger than the view, one on each side, so that hollowing does not treat the
    // view's border as the selection's edge.
    outlineBitmap->Create(v.Width() + 2, v.Height() + 2, 1);
    ClearBitmap(outlineBitmap);
    int drawn = 0;
    {
      KxVOffscreenAutoLock lock(image, 0);
      for (int i = 0; i < blocks.GetSize(); ++i) {
        const RECT& b = blocks[i];
        // Blocks that were never created are skipped and stay zero in the cleared mask.
        if (!image->GetBlockExist(b.left, b.top)) continue;
        image->MoveCursor(b.left, b.top);
        KxRect blockRect;
        uint8_t* bits = nullptr;
        if (!image->GetCurrentBlock(blockRect, bits) || !bits) continue;
        PKBitmap block;
        block.Attach(bits, KxVOffscreen::kBlockEdge, KxVOffscreen::kBlockEdge, 1);
        const int64_t left = b.left + d.x, top = b.top + d.y, right = b.right + d.x, bottom = b.bottom + d.y;
        const int dx = static_cast<int>(z * left / 4096) + origin.x - sx + 1;
        const int dy = static_cast<int>(z * top / 4096) + origin.y - sy + 1;
        // The size is the difference of the two scaled edges, not a scaled size, so neighbouring
        // blocks meet without gaps. At zoom 2048, edges 0, 5 and 10 land on 0, 2 and 5, giving
        // widths 2 and 3.
        const int dw = static_cast<int>(z * right / 4096 - z * left / 4096);
        const int dh = static_cast<int>(z * bottom / 4096 - z * top / 4096);
        // A block on the image's right or bottom edge is listed cut to the
        // image: only that part of its bits is stretched, at the same scale
        // as the whole blocks.
        if (block.StretchMaskTo(outlineBitmap, dx, dy, dw, dh, 0, 0, b.right - b.left, b.bottom - b.top))
          ++drawn;
      }
    }
    // The mask's own coordinates are the view rect's plus the one-pixel margin,
    // so the whole mask is hollowed.
    if (drawn) outlineBitmap->HollowOut(0, 0, outlineBitmap->GetWidth(), outlineBitmap->GetHeight());
    else outlineBitmap->Free();
    outlineReady = 1;
  }
  if (outlineBitmap && outlineBitmap->GetPixels() && outlineReady && overlayBitmap && overlayBitmap->GetPixels() &&
      !navigate && shown) {
    const KxPoint position = shown->GetPositionInLayerPixels();
    const KxPoint frame = GetFrameOrigin(doc->GetPageInfo()->GetBaseResolution(), 0);
    KxRect b = shownRect;
    // Brings the selection from layer to frame-relative page pixels, then to the window, to limit
    // the dashes to the area around it. The three extra pixels below leave room for rounding and
    // line width.
    b.OffsetRect(position.x - frame.x, position.y - frame.y);
    b = PageToWindowRect(b);
    b.InflateRect(3, 3);
    KxRect inside;
    if (inside.IntersectRect(b, v)) {
      // The overlay starts at the view's corner, so window coordinates are made relative to it.
      // The caller gets out in the same form.
      inside.OffsetRect(-v.left, -v.top);
      outlineBitmap->DrawOutlineDashes(overlayBitmap, inside.left, inside.top, inside.right, inside.bottom, antsPhase);
      out = inside;
    }
  }
  return 1;
}

int PKPageView::BuildSelectionOutlineTransformed(KxRect& out) {
  out = KxRect();
  if (overlaySuppressed) return 0;
  PKPageDocument* doc = GetDocument();
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  if (!area) return 0;
  const KxRect v0 = GetViewRect(0);
  const int sx = GetScrollX(), sy = GetScrollY();
  PKLayer* shown = ShownSelectionLayer(*area, selectionTransform);
  if (!outlineReady && !navigate) {
    if (!outlineBitmap) outlineBitmap = new PKBitmap;
    // The visible area in canvas coordinates. Its corners go back through the rotation to page
    // pixels, since stretching upright blocks, as the other builder does, cannot follow a turned
    // page.
    const KxRect a(sx, sy, sx + v0.Width(), sy + v0.Height());
    const KxPoint corners[4] = {WindowToPage(a.left, a.top), WindowToPage(a.right, a.top),
                                WindowToPage(a.right, a.bottom), WindowToPage(a.left, a.bottom)};
    KxRect box(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const KxPoint& c : corners) {
      box.left = std::min(box.left, c.x);
      box.top = std::min(box.top, c.y);
      box.right = std::max(box.right, c.x);
      box.bottom = std::max(box.bottom, c.y);
    }
    const int64_t rz = renderZoom;
    // The page image is kept at renderZoom, so the box is scaled to it before its blocks are
    // looked up.
    box = KxRect(static_cast<int>(box.left * rz / 4096), static_cast<int>(box.top * rz / 4096),
                 static_cast<int>(box.right * rz / 4096), static_cast<int>(box.bottom * rz / 4096));
    KxVOffscreen* cache = renderer ? renderer->GetPageImage() : nullptr;
    KxTArray<RECT> blocks;
    if (!shown || !shown->GetImage() || !cache || cache->GetBlockArea(box, blocks, 1) == 0) {
      outlineBitmap->Free();
    } else if (RenderTransformMask(outlineBitmap, shown->GetImage(), ViewInverseRecord(*this), a)) {
      outlineBitmap->HollowOut(0, 0, outlineBitmap->GetWidth(), outlineBitmap->GetHeight());
    } else {
      outlineBitmap->Free();
    }
    // Set even when no mask could be made, so a failed or empty result is not retried on each step
    // until something invalidates it.
    outlineReady = 1;
  }
  if (outlineBitmap && outlineBitmap->GetPixels() && outlineReady && overlayBitmap && shown) {
    const KxPoint position = shown->GetPositionInLayerPixels();
    const KxPoint frame = GetFrameOrigin(doc->GetPageInfo()->GetBaseResolution(), 0);
    KxRect b = ShownSelectionRect(*area, selectionTransform);
    b.OffsetRect(position.x - frame.x, position.y - frame.y);
    b = PageToWindowRect(b);
    b.InflateRect(3, 3);
    KxRect inside;
    if (inside.IntersectRect(b, v0)) {
      inside.OffsetRect(-v0.left, -v0.top);
      outlineBitmap->DrawOutlineDashes(overlayBitmap, inside.left, inside.top, inside.right, inside.bottom, antsPhase);
      out = inside;
    }
  }
  return 1;
}

int PKPageView::DrawSelectionOutline(KxGdi* gdi) {
  PKPageDocument* doc = GetDocument();
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  KxRect bounds;
  // Nothing is drawn, and the phase stays put, during a selection transform, for a hidden outline,
  // in a minimised window or while scrolling fast.
  if (overlaySuppressed || !area || !area->GetAreaRect(0, &bounds) || selectionTransform != 0 || cursorKind != 0 ||
      area->outlineShown == 0 || IsIconic() || ::IsIconic(kxwGetMainWnd()) || fastScrollCount > 0)
    return 0;
  KxRect r;
  {
    PKWindowDrawing dc(*this, gdi);
    if (transformed) BuildSelectionOutlineTransformed(r);
    else BuildSelectionOutline(r);
    if (!r.IsRectEmpty()) {
      const KxRect v = GetViewRect(1);
      // The builders answer relative to the view, while FlushOverlay is given window coordinates.
      r.OffsetRect(v.left, v.top);
      FlushOverlay(&r);
    }
  }
  pkGetViewHost()->OnToolAreaRedrawn(this, r);
  // Advanced after each completed draw, so the dashes appear to move along the outline.
  ++antsPhase;
  return 1;
}

void PKPageView::SetOverlayPainter(int value) {
  // Only a change to 1 refreshes the page views; any other value is just stored.
  if (value == selectionTransform || value != 1) {
    selectionTransform = value;
    return;
  }
  selectionTransform = value;
  PKPageDocument* doc = GetDocument();
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  const int32_t suppressed = overlaySuppressed;
  // The suppression is lifted for the update below alone, and Restore puts the saved value back
  // however the function is left.
  if (area && area->displayFlag2 != 1) overlaySuppressed = 0;
  struct Restore {
    int32_t& flag;
    int32_t value;
    ~Restore() { flag = value; }
  } restore{overlaySuppressed, suppressed};
  UpdatePageViews(doc, PageViewUpdate::Relayout);
}

// ---- Ruler bands ----

void PKPageView::UpdateRulerBitmaps() {
  const KxRect v = GetViewRect(0);
  if (v.IsRectEmpty() || !m_hWnd) return;
  const Bands bands(v);
  // A changed view size is not detected here, so whoever resizes the view must set
  // kRedrawRecreate. New bitmaps are blank, hence both bands are then marked for painting.
  if ((rulerRedraw & kRedrawRecreate) || !leftBandBitmap.IsValid() || !topBandBitmap.IsValid()) {
    leftBandBitmap.Destroy();
    topBandBitmap.Destroy();
    leftBandBitmap.Create(m_hWnd, bands.left.Width(), bands.left.Height(), 24, 1);
    topBandBitmap.Create(m_hWnd, bands.top.Width(), bands.top.Height(), 24, 1);
    rulerRedraw = kRedrawTop | kRedrawLeft;
  }
  auto paint = [this](KxBitmap& bitmap, const KxRect& band, int kind1, int kind2) {
    KxGdi* g = bitmap.GetGDI(m_hWnd);
    if (!g) return;
    const int w = band.Width(), h = band.Height();
    g->RectFill(0, 0, w - 1, h - 1, 0xFFFFFF);
    g->FrameRect(0, 0, w, h, 1, 0x000000);
    DrawRulerBand(g, 0, 0, w, h, kind1);
    DrawRulerBand(g, 0, 0, w, h, kind2);
    bitmap.ReleaseGDI(g);
  };
  if (rulerRedraw & kRedrawLeft) paint(leftBandBitmap, bands.left, 2, 3);
  if (rulerRedraw & kRedrawTop) paint(topBandBitmap, bands.top, 0, 1);
  rulerRedraw = 0;
}

int PKPageView::DrawRulers(KxGdi* gdi) {
  if (!display.rulers) return 0;
  PKWindowDrawing dc(*this, gdi);
  if (!dc) return display.rulers;
  // Refreshed before copying; bands without a redraw flag are reused as they are.
  UpdateRulerBitmaps();
  const KxRect v = GetViewRect(0);
  if (v.IsRectEmpty() || !leftBandBitmap.IsValid() || !topBandBitmap.IsValid()) return display.rulers;
  const Bands bands(v);
  auto copy = [&](KxBitmap& bitmap, const KxRect& band) {
    KxGdi* source = bitmap.GetGDI(m_hWnd);
    if (!source) return;
    dc->DrawGDI(band.left, band.top, band.Width(), band.Height(), source, 0, 0, 0);
    bitmap.ReleaseGDI(source);
  };
  copy(leftBandBitmap, bands.left);
  copy(topBandBitmap, bands.top);
  dc->RectFill(bands.corner.left, bands.corner.top, bands.corner.right - 1, bands.corner.bottom - 1, 0xFFFFFF);
  dc->FrameRect(bands.corner.left, bands.corner.top, bands.corner.right, bands.corner.bottom, 1, 0x000000);
  // The marks of the mouse position along both bands.
  POINT cursor;
  GetCursorPos(&cursor, 1);
  // The mouse marks go to the window only, never into the band bitmaps, so the next copy erases
  // them.
  if (cursor.y >= bands.left.top && cursor.y <= bands.left.bottom)
    dc->DrawLine2(bands.left.left, cursor.y, bands.left.right - 1, cursor.y, 1, 0x000000);
  if (cursor.x >= bands.top.left && cursor.x <= bands.top.right)
    dc->DrawLine2(cursor.x, bands.top.top, cursor.x, bands.top.bottom - 1, 1, 0x000000);
  return 1;
}

void RedrawViewRulers(PKPageDocument* doc) {
  ForEachPageView(doc, [](PKPageView* v) {
    // Marks both bands before drawing, as DrawRulers would otherwise copy the old bitmaps.
    v->rulerRedraw = kRedrawTop | kRedrawLeft;
    v->DrawRulers(nullptr);
  });
}

}  // namespace PKTOOL
