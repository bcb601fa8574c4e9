// The grid drawn on a page view, into its output image, and from that image
// into a page image.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmap.h"
#include "PKDrawRequest.h"
#include "PKGridLayer.h"
#include "PKGridLines.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kPreviewCyan = 0xFFFFFFC0u;
constexpr uint32_t kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu;
constexpr int kBlend = 1;  // coverage blend of PKBitmap
constexpr uint8_t kGridBlack = 3, kGridWhite = 2;  // 2-bit values of the output image

// Replaces the top byte of the colour. The clamp turns the full opacity of 256 into 255; without
// it, 256 would shift out of the byte and leave the line transparent.
uint32_t WithOpacity(uint32_t color, int opacity) {
  return (color & 0x00FFFFFFu) | (static_cast<uint32_t>(std::clamp(opacity, 0, 255)) << 24);
}

double Mm(const KxLength& length) { return length.GetAs(KxLength::kUnitMillimeter); }

}  // namespace

void PKGridLayer::DrawOverlayOnView(PKPageViewBase* view) {
  if (!view) return;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  if (!bitmap) return;
  DrawOverlayOnView(bitmap, view, KxRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()));
}

void PKGridLayer::DrawOverlayOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update) {
  if (!bitmap || !view || !m_pageInfo) return;
  // The guard lives until the method returns, so it spans both the overwriting of the layer's own
  // colours and opacity below and the drawing that uses them.
  PKLockLayerSettings guard(this, 0, 0, 0);
  if (view->outputPreviewMode != 0) {
    // The output's switches decide, not the layer's visibility.
    PKPreviewOutputOptions options;
    view->GetPreviewOutputOptions(options);
    if (options.grid != 1) return;
    if (options.gridColor == 1) {
      m_mainColor = m_subColor = kPreviewCyan;
      m_opacity = 256;
    } else if (options.gridColor == 2) {
      m_mainColor = m_subColor = kBlack;
      m_opacity = 256;
    }
    // Runs after the colour choice and overrides it: with gridColor 1 and a colorMode other than
    // 2, the cyan set above ends up black.
    if (options.colorMode != 2) {
      m_mainColor = m_subColor = kBlack;
      m_opacity = 256;
    }
  } else if (!IsVisible()) {
    return;
  }
  double step = 0;
  int32_t d = 0;
  // The zoom decides how far the grid is thinned. For 10 mm in 4 divisions at 600 pixels per inch,
  // the interval is 236 pixels; at zoom 0.1 the lines would lie 5.9 screen pixels apart, so the
  // divisions drop to 2 and the gap becomes 11.8.
  if (!ComputeLineStep(view->GetZoomScale(), KxLength::kUnitMillimeter, step, d)) return;
  const PKPageInfo& info = *m_pageInfo;
  const double res = m_resolution;
  const double base = info.GetBaseResolution();
  if (!(base > 0)) return;
  // DrawLineOnView takes the ends of each line from m_bounds, so the page area has to be stored
  // before the loop below.
  m_bounds[0] = m_bounds[1] = 0;
  m_bounds[2] = info.GetPageWidth().GetAsPixel(res);
  m_bounds[3] = info.GetPageHeight().GetAsPixel(res);
  const PKGridBounds bounds{m_bounds[0], m_bounds[1], m_bounds[2], m_bounds[3]};
  std::vector<PKGridLine> lines;
  PKCollectGridLines(Mm(GetOriginX()), Mm(GetOriginY()), step, d, res, bounds, lines);
  const KxPoint offset = view->GetFrameOrigin(base, 0);
  const KxRect viewRect = view->GetViewRect(1);
  const KxPoint bitmapOrigin(viewRect.left, viewRect.top);
  const uint32_t major = WithOpacity(m_mainColor, m_opacity), minor = WithOpacity(m_subColor, m_opacity);
  // Lines are placed at the layer's resolution but the view works at the page's base resolution:
  // with 300 and 600, position 118 becomes 236. The divisor is above 0 here, because
  // ComputeLineStep refuses any other resolution.
  const double toBase = base / res;
  for (const PKGridLine& line : lines)
    DrawLineOnView(bitmap, view, update, line.vertical, line.position, line.major ? major : minor, offset, bitmapOrigin,
                   toBase);
}

void PKGridLayer::DrawLineOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update, int vertical,
                                 double position, uint32_t color, KxPoint offset, KxPoint bitmapOrigin,
                                 double toBase) {
  // Ends in layer pixels, then page pixels of the base resolution.
  const double x1 = vertical ? position : m_bounds[0], y1 = vertical ? m_bounds[1] : position;
  const double x2 = vertical ? position : m_bounds[2], y2 = vertical ? m_bounds[3] : position;
  // Goes from layer pixels to base pixels, takes off the frame origin, lets the view map the point
  // to the window, then makes it relative to the bitmap's corner. The frame origin is in base
  // pixels, so the scaling must come first.
  auto window = [&](double x, double y) {
    const KxPoint w = view->PageToWindowPoint(qzDouble2Int(x * toBase) - offset.x, qzDouble2Int(y * toBase) - offset.y);
    return KxPoint(w.x - bitmapOrigin.x, w.y - bitmapOrigin.y);
  };
  KxPoint a = window(x1, y1), b = window(x2, y2);
  if (view->GetRotationAngle() == 0) {
    if (vertical) {
      // The left edge counts and the right one does not, so a line on the border of two adjoining
      // update rectangles is blended once: with right at 100, a line at 99 is drawn and one at 100
      // is left to the neighbour.
      if (a.x < update.left || a.x >= update.right) return;
      a.y = std::clamp<LONG>(a.y, update.top, update.bottom);
      b.y = std::clamp<LONG>(b.y, update.top, update.bottom);
    } else {
      if (a.y < update.top || a.y >= update.bottom) return;
      a.x = std::clamp<LONG>(a.x, update.left, update.right);
      b.x = std::clamp<LONG>(b.x, update.left, update.right);
    }
  } else if (!PKLineCrossesRect(a, b, update)) {
    return;
  }
  // In a rotated view the ends arrive unclamped, since clamping x and y separately would change
  // the slope of the line.
  bitmap->DrawLine(a.x, a.y, b.x, b.y, 1, color, kBlend);
}

// ---- Output ----

void PKGridLayer::RenderGridImage(const KxVOffscreen* target) {
  if (!IsVisible()) return;
  if (m_image) {
    // The old image goes before the new one is tried, so without a target or page m_image stays
    // null and DrawInto draws nothing.
    KxVOffscreen::DeleteOffscreen(m_image);
    m_image = nullptr;
  }
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  if (!target || !m_pageInfo) return;
  struct Deleter {
    void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
  };
  // Owned locally until the lines are in; if creating or drawing throws, the unfinished image is
  // deleted and m_image remains null.
  std::unique_ptr<KxVOffscreen, Deleter> image(KxVOffscreen::CreateOffscreen(2));
  // Same size and resolution as the target, because DrawInto pairs the pixels of both one to one.
  image->Create(pool, target->GetWidth(), target->GetHeight(), target->GetResolution());
  DrawGridIntoImage(image.get());
  m_image = image.release();
}

void PKGridLayer::DrawGridIntoImage(KxVOffscreen* image) {
  const double res = m_resolution;
  if (!(res > 0)) return;
  const double scale = image->GetResolution() / res;
  double step = 0;
  int32_t d = 0;
  // The scale serves as the zoom, so lines are thinned by their distance in output pixels. An
  // image at 1200 over a layer at 600 gives a scale of 2, and position 236 lands on pixel 472.
  if (!ComputeLineStep(scale, KxLength::kUnitMillimeter, step, d)) return;
  m_bounds[0] = m_bounds[1] = 0;
  m_bounds[2] = m_pageInfo->GetPageWidth().GetAsPixel(res);
  m_bounds[3] = m_pageInfo->GetPageHeight().GetAsPixel(res);
  std::vector<PKGridLine> lines;
  PKCollectGridLines(Mm(GetOriginX()), Mm(GetOriginY()), step, d, res,
                     PKGridBounds{m_bounds[0], m_bounds[1], m_bounds[2], m_bounds[3]}, lines);
  const int w = image->GetWidth(), h = image->GetHeight();
  auto at = [scale](double v) { return static_cast<int>(std::trunc(v * scale)); };
  for (const PKGridLine& line : lines) {
    // Main lines black, the others white; the rest stays transparent.
    const uint32_t color = line.major ? kBlack : kWhite;
    const int p = at(line.position);
    if (line.vertical) {
      // A line exactly on the page's right edge can be in the list, but its column w lies just
      // outside the image.
      if (p < 0 || p >= w) continue;
      image->DrawSegment(p, std::clamp(at(m_bounds[1]), 0, h), p, std::clamp(at(m_bounds[3]), 0, h), 1, color, 0, 0);
    } else {
      if (p < 0 || p >= h) continue;
      image->DrawSegment(std::clamp(at(m_bounds[0]), 0, w), p, std::clamp(at(m_bounds[2]), 0, w), p, 1, color, 0, 0);
    }
  }
}

// Uses the 2-bit image as a mask: its two line values select the main or sub colour here, so the
// image itself does not depend on the layer's colours.
void PKGridLayer::DrawInto(KxVOffscreen* target, PKPageViewBase*, const PKDrawRequest& request) {
  KxVOffscreen* grid = m_image;
  if (!target || !grid || m_opacity == 0 || !IsVisible() || grid->GetBitCount() != 2 ||
      grid->GetResolution() != target->GetResolution())
    return;
  const int left = std::max(request.left, 0), top = std::max(request.top, 0);
  const int right = std::min({request.right, grid->GetWidth(), target->GetWidth()});
  const int bottom = std::min({request.bottom, grid->GetHeight(), target->GetHeight()});
  if (left >= right || top >= bottom) return;
  const bool twoBit = target->GetBitCount() == 2;
  const bool wide = target->GetBitCount() >= 16;
  const int opacity = m_opacity;
  KxVOffscreenAutoLock gridLock(grid, 0);
  KxVOffscreenAutoLock targetLock(target, 1);
  constexpr int E = KxVOffscreen::kBlockEdge;
  // Starts at the edge of the block that holds top, and x0 and y0 cut the first blocks back to the
  // rectangle. Rounding down by division relies on left and top having been raised to at least 0.
  for (int by = top / E * E; by < bottom; by += E) {
    for (int bx = left / E * E; bx < right; bx += E) {
      if (!grid->GetBlockExist(bx, by)) continue;  // a missing block is transparent
      const int x0 = std::max(bx, left), x1 = std::min(bx + E, right);
      const int y0 = std::max(by, top), y1 = std::min(by + E, bottom);
      for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
          grid->MoveCursor(x, y);
          const uint8_t g = grid->Get2BitColor();
          if (g != kGridBlack && g != kGridWhite) continue;
          const uint32_t hue = g == kGridBlack ? m_mainColor : m_subColor;
          target->MoveCursor(x, y);
          if (twoBit) {
            // A 2-bit target takes the line only where its mask is 0, and the layer's opacity
            // plays no part.
            if (target->Get8BitMask() == 0) target->Set32BitColor(hue);
            continue;
          }
          const uint32_t c = wide ? target->GetColor() : target->Get32BitColor();
          const uint32_t a = std::min<uint32_t>(255, ((hue >> 24) * uint32_t(opacity)) / 256);
          // What the target's alpha leaves uncovered, so the line goes underneath existing
          // content: an opaque pixel gives k = 0 and keeps its colour.
          const uint32_t k = 255 - (c >> 24);
          const uint32_t u = ((a + 1) * k) / 256;
          uint32_t out = (255 - ((255 - a) * k) / 256) << 24;
          for (int shift = 0; shift < 24; shift += 8) {
            // Colour is taken away from the target's channel in proportion to the coverage. A
            // black line with a = 127 over an empty pixel with channels at 255 gives k = 255, u =
            // 127, a channel of 129 and an alpha of 128. The result is held at 0 or above when the
            // channel is already darker than the amount taken off.
            const int byte = int((c >> shift) & 0xFF) - int(((255 - ((hue >> shift) & 0xFF)) * u) / 256);
            out |= uint32_t(std::max(0, byte)) << shift;
          }
          if (wide) target->SetColor(out);
          else target->Set32BitColor(out);
        }
      }
    }
  }
}

}  // namespace PKTOOL
