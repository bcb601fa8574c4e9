// The crop-mark layer drawn straight onto the page view's display bitmap.
#include <algorithm>
#include <cmath>

#include "KxLength.h"
#include "PKBitmap.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKTombowGeometry.h"
#include "PKTombowLayer.h"

namespace PKTOOL {
namespace {

// The alpha byte of the two preview colours has no effect, because DrawMarksOnView masks it off
// and puts one made from m_opacity in its place.
constexpr uint32_t kPreviewCyan = 0xFFFFFFC0u;
constexpr uint32_t kPreviewBlack = 0xFF000000u;
constexpr uint32_t kOutlineColor = 0xFF000000u;  // page outline, spine and opened frame
constexpr int kBlend = 1;                         // coverage blend of PKBitmap

int Px(double mm, double resolution) { return KxLength(mm, KxLength::kUnitMillimeter).GetAsPixel(resolution); }

// A layer without a positive resolution of its own falls back to the page's base resolution.
double LayerResolution(const PKLayer& layer, const PKPageInfo& info) {
  return layer.GetResolution() > 0 ? layer.GetResolution() : info.GetBaseResolution();
}

// Window position of the bitmap's top-left pixel. PageToWindow results are in window coordinates,
// so this is subtracted from them before drawing.
KxPoint BitmapOrigin(PKPageViewBase* view) {
  const KxRect viewRect = view->GetViewRect(1);
  return KxPoint(viewRect.left, viewRect.top);
}

// Page pixels (base resolution, frame origin already subtracted) to bitmap pixels.
KxPoint ToBitmap(PKPageViewBase* view, int x, int y, KxPoint origin) {
  const KxPoint w = view->PageToWindowPoint(x, y);
  return KxPoint(w.x - origin.x, w.y - origin.y);
}

// An outline of page-pixel doubles through the exact transform, corners truncated.
void DrawOutline(PKBitmap* bitmap, PKPageViewBase* view, double l, double t, double r, double b, KxPoint origin) {
  double x[4], y[4];
  const double px[4] = {l, r, r, l}, py[4] = {t, t, b, b};
  for (int i = 0; i < 4; ++i) {
    const KxPointD w = view->PageToWindowD(px[i], py[i]);
    // Truncation comes before the subtraction, so the cut is made on the window coordinate: 10.7
    // with origin 4 gives 6. Doing it afterwards would cut differently when the window coordinate
    // and the difference have opposite signs.
    x[i] = std::trunc(w.x) - origin.x;
    y[i] = std::trunc(w.y) - origin.y;
  }
  for (int i = 0; i < 4; ++i) {
    const int j = (i + 1) % 4;
    bitmap->DrawLine(int(x[i]), int(y[i]), int(x[j]), int(y[j]), 1, kOutlineColor, kBlend);
  }
}

}  // namespace

// Redraws the whole bitmap: the update rectangle is in bitmap pixels and starts at 0, 0.
void PKTombowLayer::DrawOverlayOnView(PKPageViewBase* view) {
  if (!view) return;
  PKBitmap* bitmap = view->GetDisplayBitmap();
  if (!bitmap) return;
  DrawOverlayOnView(bitmap, view, KxRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()));
}

// Takes one of two paths. In output preview the options alone decide what is drawn and IsVisible
// is not asked; in the normal view the page outline appears even for a hidden layer, and only the
// marks depend on visibility.
void PKTombowLayer::DrawOverlayOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update) {
  if (!bitmap || !view || !m_pageInfo) return;
  // Taken before the colour and opacity fields are overwritten for the preview, and alive until
  // the drawing is done; keep those writes inside its scope.
  PKLockLayerSettings guard(this, 0, 0, 0);
  if (view->outputPreviewMode != 0) {
    PKPreviewOutputOptions options;
    view->GetPreviewOutputOptions(options);
    if (options.cropMarks != 1 && options.basicFrame != 1) return;
    // Colour output may ask for light cyan or black; monochrome output is black.
    if (options.colorMode == 2 && options.cropMarkColor == 1) {
      m_mainColor = m_subColor = kPreviewCyan;
      m_opacity = 256;
    } else if (options.colorMode != 2 || options.cropMarkColor == 2) {
      m_mainColor = m_subColor = kPreviewBlack;
      m_opacity = 256;
    }
    DrawMarksOnView(bitmap, view, update, options.cropMarks == 1, options.basicFrame == 1);
    return;
  }
  DrawPageOutline(bitmap, view);
  if (IsVisible()) DrawMarksOnView(bitmap, view, update, 1, 1);
}

// Draws the page border, the spine of a spread and, if asked for, the border of the opened frame.
// Coordinates stay in doubles up to the window transform, so rounding happens once, at the end.
void PKTombowLayer::DrawPageOutline(PKBitmap* bitmap, PKPageViewBase* view) {
  const PKPageInfo& info = *m_pageInfo;
  const double res = LayerResolution(*this, info);
  const double zoom = view->GetZoomScale();
  // One screen pixel expressed in page pixels: at zoom 0.5 it is -2. It pushes the left and top
  // lines just outside the page, while the right and bottom lines at W and H already lie past the
  // last page pixel.
  const double edge = zoom > 0 ? -1.0 / zoom : -1.0;
  const KxPoint originHigh = view->GetFrameOriginPx(0);
  // Turns high-resolution pixels into base pixels: with base 150 and high 600 the factor is 0.25,
  // and an origin of 400 becomes 100.
  const double toBase = info.GetHighResolution() > 0 ? info.GetBaseResolution() / info.GetHighResolution() : 1.0;
  const double ox = originHigh.x * toBase, oy = originHigh.y * toBase;
  const double W = info.GetPageWidth().GetAsPixel(res), H = info.GetPageHeight().GetAsPixel(res);
  const KxPoint origin = BitmapOrigin(view);
  DrawOutline(bitmap, view, edge - ox, edge - oy, W - ox, H - oy, origin);
  if (info.IsSpread()) {
    // W spans the whole spread, so the spine lies at half of it.
    const KxPointD a = view->PageToWindowD(W / 2 - ox, edge - oy);
    const KxPointD b = view->PageToWindowD(W / 2 - ox, H - oy);
    bitmap->DrawLine(int(a.x) - origin.x, int(a.y) - origin.y, int(b.x) - origin.x, int(b.y) - origin.y, 1, kOutlineColor,
                     kBlend);
  }
  PKLayer* frame = view->GetOpenedFrame();
  if (frame && view->frameOutline == 1) {
    const double fres = frame->GetResolution() > 0 ? frame->GetResolution() : info.GetBaseResolution();
    // Two scales meet here: the content rectangle is in the frame's own pixels and takes k, while
    // its position is in high-resolution pixels and takes toBase.
    const double k = info.GetBaseResolution() / fres;
    const KxRect c = frame->GetContentRect();
    const double px = frame->GetPosition().x * toBase, py = frame->GetPosition().y * toBase;
    DrawOutline(bitmap, view, c.left * k + px + edge - ox, c.top * k + py + edge - oy, c.right * k + px - ox,
                c.bottom * k + py - oy, origin);
  }
}

// Converts the line ends to pixels, adds the page shift, takes off the frame origin and only then
// goes to the window and the bitmap. The shift is already in pixels, so both pages of a spread get
// identically rounded marks.
void PKTombowLayer::DrawMarkLineOnView(PKBitmap* bitmap, PKPageViewBase* view, uint32_t color, double x1, double y1,
                                       double x2, double y2, int xShift) {
  const double res = LayerResolution(*this, *m_pageInfo);
  const KxPoint frameOrigin = view->GetFrameOrigin(m_pageInfo->GetBaseResolution(), 0);
  const KxPoint origin = BitmapOrigin(view);
  const KxPoint a = ToBitmap(view, Px(x1, res) + xShift - frameOrigin.x, Px(y1, res) - frameOrigin.y, origin);
  const KxPoint b = ToBitmap(view, Px(x2, res) + xShift - frameOrigin.x, Px(y2, res) - frameOrigin.y, origin);
  bitmap->DrawLine(a.x, a.y, b.x, b.y, 1, color, kBlend);
}

// The view always shows both pages of a spread. In a merged spread the corners
// at the spine overlap their neighbours, so they are drawn at half strength.
void PKTombowLayer::DrawMarksOnView(PKBitmap* bitmap, PKPageViewBase* view, const KxRect& update, int cropMarks,
                                    int basicFrame) {
  const PKPageInfo& info = *m_pageInfo;
  const PKTombowGeometry geo(info);
  const double res = LayerResolution(*this, info);
  // Full opacity is 256, which does not fit the alpha byte: shifted by 24 bits it would become 0
  // and the marks would vanish. Clamping gives 255, and 127 for the spine side.
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(m_opacity, 0, 255));
  const uint32_t color = (m_mainColor & 0x00FFFFFFu) | (alpha << 24);
  const uint32_t spineColor = (m_mainColor & 0x00FFFFFFu) | ((alpha / 2) << 24);
  const int pages = geo.spread ? 2 : 1;
  const int shiftPx = Px(geo.pageShift, res);
  const bool rotated = view->GetRotationAngle() != 0;
  const KxPoint frameOrigin = view->GetFrameOrigin(info.GetBaseResolution(), 0);
  const KxPoint origin = BitmapOrigin(view);
  if (cropMarks) {
    for (int page = 0; page < pages; ++page) {
      PKTombowMarkGroup groups[8];
      const int n = geo.CollectGroups(page, 1, groups);
      const int shift = page * shiftPx;
      for (int i = 0; i < n; ++i) {
        const PKTombowMarkGroup& g = groups[i];
        const uint32_t c = g.spineSide ? spineColor : color;
        // The bounds test is made only in an unrotated view; in a rotated one each group is drawn.
        if (!rotated) {
          // Skip groups outside the part being redrawn.
          int l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
          for (int j = 0; j < g.count; ++j) {
            const PKTombowMarkLine& ln = g.lines[j];
            for (const auto& [mx, my] : {std::pair{ln.x1, ln.y1}, std::pair{ln.x2, ln.y2}}) {
              const int x = Px(mx, res) + shift - frameOrigin.x, y = Px(my, res) - frameOrigin.y;
              l = std::min(l, x);
              t = std::min(t, y);
              r = std::max(r, x + 1);
              b = std::max(b, y + 1);
            }
          }
          KxRect window = view->PageToWindowRect(KxRect(l, t, r, b));
          // The update rectangle is in bitmap pixels, so the window rectangle has to be moved
          // there before the two are compared.
          window.left -= origin.x;
          window.right -= origin.x;
          window.top -= origin.y;
          window.bottom -= origin.y;
          // Bounds are half-open: a group that merely touches the edge of the update area is
          // skipped.
          if (window.right <= update.left || update.right <= window.left || window.bottom <= update.top ||
              update.bottom <= window.top) {
            continue;
          }
        }
        for (int j = 0; j < g.count; ++j) {
          const PKTombowMarkLine& ln = g.lines[j];
          DrawMarkLineOnView(bitmap, view, c, ln.x1, ln.y1, ln.x2, ln.y2, shift);
        }
      }
    }
  }
  if (basicFrame) {
    double l, t, r, b;
    geo.GetFrameRect(&l, &t, &r, &b);
    const int offset = Px(geo.frameOffset, res);
    for (int page = 0; page < pages; ++page) {
      // The second page mirrors the offset: with shiftPx 1000 and offset 12 the frames move by 12
      // and 988.
      const int dx = page == 0 ? offset : page * shiftPx - offset;
      const int xl = Px(l, res) + dx - frameOrigin.x, xr = Px(r, res) + dx - frameOrigin.x;
      const int yt = Px(t, res) - frameOrigin.y, yb = Px(b, res) - frameOrigin.y;
      // Each corner is transformed by itself, so the frame also comes out right in a rotated view,
      // where it is no longer an upright rectangle.
      const KxPoint corner[4] = {ToBitmap(view, xl, yt, origin), ToBitmap(view, xr, yt, origin),
                                 ToBitmap(view, xr, yb, origin), ToBitmap(view, xl, yb, origin)};
      for (int i = 0; i < 4; ++i) {
        const KxPoint& a = corner[i];
        const KxPoint& z = corner[(i + 1) % 4];
        bitmap->DrawLine(a.x, a.y, z.x, z.y, 1, color, kBlend);
      }
    }
  }
}

}  // namespace PKTOOL
