/*
 * Draws the ruler scales and the transform and frame boxes of a page view, and puts the composed
 * overlay on the screen. The drawing methods first convert their positions to window pixels and
 * then draw through a KxGdi, which both boxes obtain from a PKWindowDrawing made with the caller's
 * context. The transform mask works in the opposite direction: it walks destination pixels and
 * looks each one up in a source bitmap through the record's integer matrix.
 */
#include "PKPageView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "KxGdi.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmap.h"
#include "PKGridLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKWindowDrawing.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"
#include "win32/gdi.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0x0000FF;
constexpr double kMmPerInch = 25.4;
// No scale is that fine: the search for a tick step ends here at the latest.
constexpr int kLargestStepMm = 100000;

}  // namespace

// The zoom is fixed point with 4096 for 100 %, so 100 pixels at zoom 8192 become 200 canvas pixels
// before the origin is added. One component of the converted point is read, so both arguments can
// carry the same value. The answer counts from the view's edge, where a point on that edge gives
// 1.
int PKPageView::RulerLengthToWindow(const KxLength& length, int vertical) const {
  const double pixels = length.GetResolution() > 0 ? length.GetAsPixel(length.GetResolution()) : length.GetAs(0);
  const double s = pixels * zoom / 4096.0;
  const double c = s + (vertical ? origin.y : origin.x);
  const KxPointD w = CanvasToWindowD(c, c);
  const KxRect v = GetViewRect(1);
  return vertical ? qzDouble2Int(w.y) - v.top + 1 : qzDouble2Int(w.x) - v.left + 1;
}

// Draws one half of a scale, from the origin outwards: kinds 0 and 1 are horizontal, 2 and 3
// vertical, and the odd ones run towards smaller positions. A band with the origin inside it needs
// both directions to be filled.
void PKPageView::DrawRulerBand(KxGdi* dc, int left, int top, int right, int bottom, int kind) {
  if (!dc) return;
  PKPageDocument* doc = GetDocument();
  const PKPageInfo* info = doc ? doc->GetPageInfo() : nullptr;
  const double base = info ? info->GetBaseResolution() : 0.0;
  if (base <= 0) return;
  const bool vertical = kind >= 2;
  const bool backward = kind == 1 || kind == 3;

  // The scale's origin: the grid's origin when the page has a grid, in base
  // pixels of the opened frame; counted from the far edge when mirrored.
  double ox = 0, oy = 0;
  if (const auto* grid = dynamic_cast<const PKGridLayer*>(viewLayers.FindGridLayer())) {
    ox = grid->GetOriginX().GetAsPixel(base);
    oy = grid->GetOriginY().GetAsPixel(base);
    if (openedFrame) {
      const KxPoint frame = GetFrameOrigin(base, 0);
      ox -= frame.x;
      oy -= frame.y;
    }
  }
  if (mirrorH && info) ox = info->GetPageWidth().GetAsPixel(base) - ox;
  if (mirrorV && info) oy = info->GetPageHeight().GetAsPixel(base) - oy;
  const double originMm = (vertical ? oy : ox) / base * kMmPerInch;
  // Each tick is computed from the origin, not from its neighbour, so rounding to whole pixels
  // does not add up along the band.
  auto position = [&](double mm) { return RulerLengthToWindow(KxLength(originMm + mm, KxLength::kUnitMillimeter, base), vertical); };

  // The tick step: the first of 1, 5, 10, 25, 50, 100, 150, ... millimetres
  // that lies more than 4 pixels from the origin.
  const int o = position(0);
  const int sign = backward ? -1 : 1;
  int step = 0, gap = 0;
  // At 2.5 window pixels per millimetre, 1 mm gives a distance of 2 or 3 and fails, while 5 mm
  // gives 12 or 13 and is taken. That gap is below 20, so every tenth tick gets a label, 50 mm
  // apart.
  for (int n = 1; n <= kLargestStepMm; n = n < 5 ? 5 : n < 10 ? 10 : n < 25 ? 25 : n < 50 ? 50 : n + 50) {
    const int d = std::abs(position(sign * n) - o);
    if (d > 4) {
      step = sign * n;
      gap = d;
      break;
    }
  }
  // A step of 0 would put each tick on the origin, and the endless loop below might never reach
  // its break.
  if (step == 0) return;
  const int labelEvery = gap >= 50 ? 2 : gap < 20 ? 10 : 5;
  // Mirroring moved the origin but positions still grow with the millimetres, so the printed
  // numbers change sign instead.
  const bool negate = vertical ? mirrorV : mirrorH;

  dc->PushFont(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  for (int i = 0;; ++i) {
    const int e = position(static_cast<double>(i) * step);
    if (!vertical) {
      // The first tick past the far edge ends the loop; ticks that have not reached the band yet
      // are skipped, as the origin may lie outside it.
      if (backward ? e < left : e > right) break;
      if (backward ? e > right : e < left) continue;
    } else {
      if (backward ? e < top : e > bottom) break;
      if (backward ? e > bottom : e < top) continue;
    }
    if (i % labelEvery == 0) {
      char label[16];
      std::snprintf(label, sizeof label, "%d", negate ? -i * step : i * step);
      const SIZE size = dc->GetTextSize(label);
      if (!vertical) {
        dc->DrawLine2(e, top, e, bottom - 1, 1, kBlack);
        dc->DrawString(e + 4, top + (bottom - top - size.cy) / 2, label, kBlack);
      } else {
        dc->DrawLine2(left, e, right - 1, e, 1, kBlack);
        dc->DrawString(left + (right - left - size.cx) / 2, e + 2, label, kBlack);
      }
    } else {
      // Labelled ticks never get here. With a label every 10 ticks the longer mark falls halfway
      // between two labels; with one every 5 it does not occur.
      const int length = i % 5 == 0 ? 8 : 4;
      if (!vertical) dc->DrawLine2(e, bottom - length, e, bottom - 1, 1, kBlack);
      else dc->DrawLine2(right - length, e, right - 1, e, 1, kBlack);
    }
  }
  dc->PopFont();
}

// DrawTransformBox relies on this check when it follows the document and selection area without
// testing them again.
int PKPageView::ShowsTransformBox() const {
  PKPageDocument* doc = GetDocument();
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  return selectionTransform != 0 && area && area->transform.active ? 1 : 0;
}

// The corners must come in order around the outline, because sides and their middle handles join
// each corner to the next.
void PKPageView::DrawTransformFigure(KxGdi& dc, const KxPoint corner[4], KxPoint centre) {
  for (int i = 0; i < 4; ++i) {
    const KxPoint& a = corner[i];
    const KxPoint& b = corner[(i + 1) % 4];
    dc.DrawLine2(a.x, a.y, b.x, b.y, 1, kWhite);
  }
  for (int i = 0; i < 4; ++i) {
    const KxPoint& a = corner[i];
    const KxPoint& b = corner[(i + 1) % 4];
    dc.FrameRect(a.x - 4, a.y - 4, a.x + 4, a.y + 4, 1, kWhite);
    const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    dc.FrameRect(mx - 4, my - 4, mx + 4, my + 4, 1, kWhite);
  }
  const int x = centre.x, y = centre.y;
  // The cross leaves a gap around the centre pixel, and its far arms start at 5 instead of 4 so
  // that both sides match when a line excludes its end point.
  dc.DrawLine2(x - 8, y, x - 4, y, 1, kWhite);
  dc.DrawLine2(x + 5, y, x + 9, y, 1, kWhite);
  dc.DrawLine2(x, y - 8, x, y - 4, 1, kWhite);
  dc.DrawLine2(x, y + 5, x, y + 9, 1, kWhite);
  dc.DrawLine2(x, y, x, y + 1, 1, kWhite);
  RECT circle = {x - 4, y - 4, x + 5, y + 5};
  dc.FrameCircle(circle, 1, kWhite);
}

void PKPageView::DrawTransformBox(KxGdi* gdi) {
  if (!ShowsTransformBox()) return;
  PKWindowDrawing context(*this, gdi);
  KxGdi* dc = context.get();
  if (!dc) return;
  const PKSelectTransformRecord& record = GetDocument()->GetSelectArea()->transform;
  KxPoint corner[4];
  for (int i = 0; i < 4; ++i) corner[i] = PageToWindowPoint(record.corners[i].x, record.corners[i].y);
  const KxPointD c = PageToWindowD(record.centre.x, record.centre.y);
  // The platform's exclusive-or mix (code 7), set on the context itself.
  const int previousMix = SetROP2(*dc, R2_XORPEN);
  DrawTransformFigure(*dc, corner, KxPoint(qzDouble2Int(c.x), qzDouble2Int(c.y)));
  // The mix belongs to the context, so leaving it set would invert whatever is drawn through the
  // context next.
  SetROP2(*dc, previousMix);
}

// Answers 1 when the box was drawn, and 0 without a cursor kind, a current panel layer or a
// context.
int PKPageView::DrawFrameBox(KxGdi* gdi) {
  PKLayer* frame = GetCurrentLayer();
  if (cursorKind == 0 || !frame || frame->GetTypeCode() != kLayerPanel) return 0;
  PKWindowDrawing context(*this, gdi);
  KxGdi* dc = context.get();
  if (!dc) return 0;
  const KxRect r = frame->GetLayerRect();
  // This order goes around the rectangle, which makes entries 0 and 2 opposite corners for the
  // frame below.
  const KxPoint layerCorner[4] = {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}};
  KxPoint corner[4];
  for (int i = 0; i < 4; ++i) {
    const KxPoint page = LayerToPagePoint(layerCorner[i].x, layerCorner[i].y, frame);
    const KxPointD w = PageToWindowD(page.x, page.y);
    corner[i] = KxPoint(qzDouble2Int(w.x), qzDouble2Int(w.y));
  }
  dc->FrameRect(corner[0].x, corner[0].y, corner[2].x + 1, corner[2].y + 1, 1, kRed);
  for (const KxPoint& c : corner) {
    dc->RectFill(c.x - 4, c.y - 4, c.x + 4, c.y + 4, kWhite);
    dc->FrameRect(c.x - 4, c.y - 4, c.x + 5, c.y + 5, 1, kRed);
  }
  return 1;
}

// Fills a 1-bit mask by mapping each destination pixel back into the source, so enlarging leaves
// no holes. Pixels that fall outside the source stay clear.
int PKPageView::RenderTransformMask(PKBitmap* mask, KxVOffscreen* source, const PKSelectTransformRecord& record,
                                    const KxRect& rect) {
  // Without a denominator there is no transform to follow.
  if (!mask || !source || record.q == 0) return 0;
  PKPageDocument* doc = GetDocument();
  PKSelectArea* area = doc ? doc->GetSelectArea() : nullptr;
  // During a selection transform the work layer stands in for the area's own layer, and its
  // position and resolution give the source offset.
  PKLayer* layer = area ? (selectionTransform ? area->GetWorkLayer() : area->GetLayer()) : nullptr;
  KxPoint o;
  if (layer && doc) {
    const double high = doc->GetPageInfo()->GetHighResolution();
    const KxPoint frame = GetFrameOriginPx(0);
    const KxPoint held = layer->GetPosition();
    if (high > 0) {
      // Scales the layer's distance from the frame origin to the layer's resolution: 300 at a high
      // resolution of 600 is 75 for a layer of 150.
      o.x = static_cast<int>(layer->GetResolution() * ((held.x - frame.x) / high));
      o.y = static_cast<int>(layer->GetResolution() * ((held.y - frame.y) / high));
    }
  }
  // One extra pixel on each side: mask pixel (0, 0) stands for rect.left - 1, rect.top - 1.
  const int w = rect.Width() + 2, h = rect.Height() + 2;
  if (w < 1 || h < 1) return 0;
  mask->Create(w, h, 1);
  uint8_t* bits = mask->GetPixels();
  if (!bits) return 0;
  std::fill(bits, bits + static_cast<size_t>(mask->GetRowBytes()) * h, 0);
  const int64_t q = record.q;
  KxVOffscreenAutoLock lock(source, 0);
  const KxRect image = source->GetRect();
  for (int row = 0; row < h; ++row) {
    const int64_t y = rect.top - 1 + row - record.cy;
    // Being 64-bit, these offsets make the matrix products 64-bit too.
    const int64_t x0 = rect.left - 1 - record.cx;
    // Numerators at the row's first pixel; each pixel adds m11 and m21, so
    // the division stays exact along the row.
    int64_t nx = record.m11 * x0 + record.m12 * y + record.tx;
    int64_t ny = record.m21 * x0 + record.m22 * y + record.ty;
    uint8_t* out = bits + static_cast<size_t>(mask->GetRowBytes()) * row;
    for (int col = 0; col < w; ++col, nx += record.m11, ny += record.m21) {
      // With q 4096 and m11 2048 the numerators 0, 2048, 4096 give source columns 0, 0, 1, a
      // twofold enlargement.
      const int64_t srcX = nx / q - o.x, srcY = ny / q - o.y;
      if (srcX < image.left || srcY < image.top || srcX >= image.right || srcY >= image.bottom) continue;
      // A block that does not exist counts as clear, and the cursor is not moved there.
      if (!source->GetBlockExist(static_cast<int>(srcX), static_cast<int>(srcY))) continue;
      source->MoveCursor(static_cast<int>(srcX), static_cast<int>(srcY));
      // The leftmost pixel is the highest bit: column 10 sets 0x20 in byte 1.
      if (source->Get1BitColor()) out[col >> 3] |= static_cast<uint8_t>(0x80 >> (col & 7));
    }
  }
  return 1;
}

// Takes rect in window coordinates, or the whole view for null. Each path answers 0, so the result
// does not tell whether anything was drawn.
int PKPageView::FlushOverlay(const KxRect* rect) {
  const KxRect v = GetViewRect(1);
  if (!displayBitmap || !displayBitmap->GetPixels() || v.IsRectEmpty()) return 0;
  const int bw = displayBitmap->GetWidth(), bh = displayBitmap->GetHeight();
  KxRect area;
  if (rect) {
    // Clipped in window coordinates, then shifted to the display bitmap's: with v.left 22, a rect
    // starting at 10 is cut to 22 and becomes 0.
    area = KxRect(std::max(rect->left, v.left), std::max(rect->top, v.top), rect->right, rect->bottom);
    area.OffsetRect(-v.left, -v.top);
    area = KxRect(std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, bw), std::min(area.bottom, bh));
  } else {
    area = KxRect(0, 0, std::min(bw, v.Width()), std::min(bh, v.Height()));
  }
  if (area.IsRectEmpty()) return 0;
  PKBitmap composed;
  composed.Create(area.Width(), area.Height(), displayBitmap->GetDepth());
  ComposeOverlay(&composed, area);
  KxGdi* dc = GetGDI();
  if (!dc) return 0;
  const int x = area.left + v.left, y = area.top + v.top;
  HRGN clip = CreateRectRgn(x, y, x + area.Width(), y + area.Height());
  dc->PushRgn(clip);
  BlitBitmapRect(dc, x, y, area.Width(), area.Height(), &composed, 0, 0, area.Width(), area.Height());
  dc->PopRgn();
  // The region is deleted after the pop, when it is no longer the clip in use.
  DeleteObject(clip);
  ReleaseGDI(dc);
  return 0;
}

}  // namespace PKTOOL
