// The frame-line layer on the page view: the overlay, and while the frame
// image is stale the live preview drawn straight from the frames (the page
// washed white, each frame's interior left clear, its lines in the frame-line
// colour, double frames with their white band).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "KxRect.h"
#include "PKAppHost.h"
#include "PKBitmap.h"
#include "PKFrameLineLayer.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRuler.h"
#include "PKRulerGeometry.h"
#include "PKRulerObject.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr double kRulerResolution = 9600.0;
constexpr double kCurveStep = 128.0;
// SampleCurve sizes its buffer from kCurveMaxSteps, so the cap and that reservation have to stay
// in step. DrawOutlineOnView uses the slightly lower cap of 60 for the spans it draws itself.
constexpr int kCurveMinSteps = 8, kCurveMaxSteps = 64, kOutlineMaxSteps = 60;

// Asks the host afresh on each call and keeps nothing, so a changed transparency or line colour
// takes effect at the next draw.
PKAppHost::FrameLineSettings Settings() {
  PKAppHost::FrameLineSettings settings;
  pkGetAppHost()->GetFrameLineSettings(settings);
  return settings;
}

// The ruler transparency applied to an opacity in 1/256, at most 255.
int WashedOpacity(int opacity) { return std::min(Settings().transparency * opacity / 100, 255); }

// Cuts towards zero rather than down: 2.9 becomes 2 and -0.5 becomes 0, where a floor would give
// -1. Each outline and fill here goes through this same rounding, so a fill and its line agree on
// their pixels.
POINT Truncated(const KxPointD& p) {
  POINT q;
  q.x = static_cast<LONG>(std::trunc(p.x));
  q.y = static_cast<LONG>(std::trunc(p.y));
  return q;
}

// A zero or negative count gives an empty vector. Failure to reserve the memory is reported
// through kxThrowError instead of leaving as std::bad_alloc.
std::vector<POINT> Truncated(const KxPointD* points, int count) {
  std::vector<POINT> out;
  try {
    out.reserve(size_t(std::max(count, 0)));
  } catch (const std::bad_alloc&) {
    kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  for (int i = 0; i < count; ++i) out.push_back(Truncated(points[i]));
  return out;
}

// Needs at least one point, as the first one seeds the rectangle. Right and bottom are the largest
// coordinates themselves: (2,3) and (8,5) give 2, 3, 8, 5. Callers inflate the result by the line
// width to make room for the pen.
KxRect BoundsOf(const std::vector<POINT>& points) {
  KxRect r(points[0].x, points[0].y, points[0].x, points[0].y);
  for (const POINT& p : points) {
    r.left = std::min<LONG>(r.left, p.x);
    r.top = std::min<LONG>(r.top, p.y);
    r.right = std::max<LONG>(r.right, p.x);
    r.bottom = std::max<LONG>(r.bottom, p.y);
  }
  return r;
}

// A closed or open curve of the frame's kind and widths over the points.
std::unique_ptr<PKRulerObject> CurveThrough(const PKRulerObject& frame, const KxPointD* points, int count) {
  // Only the frame's attributes are taken over; its own vertices are not. The points can therefore
  // be in bitmap pixels, shifted into a scratch, or those of an outer outline. The caller owns the
  // new object.
  std::unique_ptr<PKRulerObject> curve(CreateRulerObject(frame.GetKind()));
  if (!curve) kxThrowError(KXERR_OUT_OF_MEMORY);
  curve->SetBoundsFrozen(1);
  for (int i = 0; i < count; ++i) curve->AddVertex(points[i]);
  curve->SetClosed(frame.IsClosed());
  curve->SetWidth(frame.GetWidth());
  curve->SetWidthMode(frame.GetWidthMode());
  curve->SetSecondWidth(frame.GetSecondWidth());
  return curve;
}

// The curve through the points sampled span by span (at most 64 steps a
// span) into truncated points.
std::vector<POINT> SampleCurve(const PKRulerObject& frame, const KxPointD* points, int count) {
  std::vector<POINT> out;
  if (count < 1) return out;
  const std::unique_ptr<PKRulerObject> curve = CurveThrough(frame, points, count);
  // A span is shaped by three neighbouring points. A closed curve wraps round and has one span per
  // point, an open one has two fewer: 5 points give 5 spans or 3. An open curve of one or two
  // points has none and yields an empty result.
  const int spans = frame.IsClosed() ? count : count - 2;
  out.reserve(size_t(count) * (kCurveMaxSteps + 1));
  for (int s = 0; s < spans; ++s) {
    KxPointD q[3];
    curve->GetSpan(q, s);
    const int steps = CountCurveSteps(q, kCurveStep, kCurveMinSteps, kCurveMaxSteps);
    // A span starts where the one before it ended, so only the first span emits its point at 0;
    // the others begin at step 1 and the joint is not stored twice.
    for (int j = s == 0 ? 0 : 1; j <= steps; ++j) out.push_back(Truncated(EvaluateQuadraticBSpline(q, double(j) / steps)));
  }
  return out;
}

void DrawClosedPolyline(PKBitmap* bitmap, const std::vector<POINT>& points, int width, uint32_t colour) {
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % n];
    bitmap->DrawLine(a.x, a.y, b.x, b.y, width, colour, 0);
  }
}

// A zeroed scratch bitmap laid out like bitmap.
std::unique_ptr<PKBitmap> ScratchLike(const PKBitmap* bitmap) {
  // Width, height and depth must equal those of the target, since ComposePreview does nothing when
  // any of them differs.
  auto scratch = std::make_unique<PKBitmap>();
  scratch->Create(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetDepth());
  return scratch;
}

// A frame drawn apart and then laid over the bitmap: only the pixels it drew
// (fourth byte not 0) are copied, within the frame's box (clipped to the
// bitmap). The scratch covers only the box; points go to it shifted by the
// box's corner (a box not at 0 lies wholly right of or below it, so
// truncating a shifted point gives the shifted truncated point).
class FrameScratch {
public:
  FrameScratch(PKBitmap* bitmap, KxRect box) : m_bitmap(bitmap) {
    // Clipping keeps the scratch no larger than the visible part and lets CopyDrawn write without
    // further bounds checks. When nothing is left the scratch is never created, so callers test
    // Empty() before using Get().
    box.IntersectRect(box, KxRect(0, 0, bitmap->GetWidth(), bitmap->GetHeight()));
    m_box = box;
    if (!m_box.IsRectEmpty()) m_scratch.Create(m_box.Width(), m_box.Height(), bitmap->GetDepth());
  }
  bool Empty() const { return m_box.IsRectEmpty(); }
  PKBitmap* Get() { return &m_scratch; }
  // Moves points from bitmap to scratch coordinates: with the box's left edge at 100, an x of
  // 103.5 becomes 3.5. Parts of the frame outside the clipped box get coordinates outside the
  // scratch.
  std::vector<KxPointD> Shift(const KxPointD* points, int count) const {
    std::vector<KxPointD> out;
    out.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) out.emplace_back(points[i].x - m_box.left, points[i].y - m_box.top);
    return out;
  }
  void CopyDrawn() {
    // The fourth byte is what marks a pixel as drawn, so at any depth other than 32 bits nothing
    // is copied.
    if (Empty() || m_bitmap->GetDepth() != 32 || m_scratch.GetDepth() != 32) return;
    for (int y = 0; y < m_box.Height(); ++y) {
      const uint8_t* from = m_scratch.GetPixels() + ptrdiff_t(y) * m_scratch.GetRowBytes();
      // Adding the box's corner undoes Shift. Drawn pixels replace the target's instead of
      // blending with them, so where the translucent lines of two frames cross, their opacities
      // don't add up.
      uint8_t* to = m_bitmap->GetPixels() + ptrdiff_t(y + m_box.top) * m_bitmap->GetRowBytes() +
                    ptrdiff_t(m_box.left) * 4;
      for (int x = 0; x < m_box.Width(); ++x, from += 4, to += 4)
        if (from[3] != 0) std::memcpy(to, from, 4);
    }
  }

private:
  PKBitmap* m_bitmap;
  KxRect m_box;
  PKBitmap m_scratch;
};

// The scratch composed behind what the view bitmap already shows.
void ComposePreview(const PKBitmap& scratch, PKBitmap* bitmap) {
  const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
  const int depth = bitmap->GetDepth();
  // Both bitmaps are walked with one set of dimensions, so a mismatch leaves the view bitmap
  // untouched.
  if (scratch.GetWidth() != w || scratch.GetHeight() != h || scratch.GetDepth() != depth) return;
  for (int y = 0; y < h; ++y) {
    const uint8_t* s = scratch.GetPixels() + ptrdiff_t(y) * scratch.GetRowBytes();
    uint8_t* v = bitmap->GetPixels() + ptrdiff_t(y) * bitmap->GetRowBytes();
    switch (depth) {
      // At 8 and 24 bits there is no fourth byte to weigh the two by, so the scratch row simply
      // replaces the view's row.
      case 8: std::memcpy(v, s, size_t(w)); break;
      case 24: std::memcpy(v, s, size_t(w) * 3); break;
      case 32:
        for (int x = 0; x < w; ++x, s += 4, v += 4) {
          // A wholly transparent view pixel may hold any colour; it is set to white because the
          // scratch colour is applied below by darkening from what is there.
          if (v[3] == 0) v[0] = v[1] = v[2] = 255;
          const int t = 255 - v[3];
          // The scratch shows only through what the view pixel leaves uncovered. An opaque view
          // pixel gives t = 0 and stays as it is. Over an empty one, a black scratch pixel of
          // opacity 128 gives t = 255 and k = 129 * 255 >> 8 = 128, so each channel becomes 255 -
          // 127 = 128 and the opacity 129.
          const int k = ((s[3] + 1) * t) >> 8;
          for (int i = 0; i < 3; ++i) v[i] = uint8_t(std::max(0, v[i] - (((255 - s[i]) * k) >> 8)));
          // Must come after the colour step; the transparencies of the two layers are multiplied
          // to give the combined opacity.
          v[3] = uint8_t(255 - (((255 - s[3]) * t) >> 8));
        }
        break;
      default: return;
    }
  }
}

}  // namespace

// ---- The overlay ----

void PKFrameLineLayer::DrawOverlayOnView(PKPageViewBase* view) {
  if (view) DrawOverlayOnView(view->GetDisplayBitmap(), view);
}

void PKFrameLineLayer::DrawOverlayOnView(PKBitmap* bitmap, PKPageViewBase* view) {
  // Nothing is drawn while the layer is hidden or the view is in an output preview mode.
  if (!IsVisible() || !view || !bitmap || view->outputPreviewMode != 0) return;
  if (m_imageStale) DrawPreviewOnView(bitmap, view);
  else PKRulerLayer::DrawOverlayOnView(bitmap, view);
}

void PKFrameLineLayer::DrawPreviewOnView(PKBitmap* bitmap, PKPageViewBase* view) {
  if (!bitmap || !bitmap->GetPixels() || !view || !m_pageInfo) return;
  // White in the low 24 bits, opacity in the top byte. An opacity of 128 with a transparency
  // setting of 50 gives 50 * 128 / 100 = 64, so the wash is 0x40ffffff.
  const uint32_t wash = (uint32_t(WashedOpacity(GetOpacity())) << 24) + 0xffffffu;
  const double base = m_pageInfo->GetBaseResolution();
  const KxPoint origin = view->GetFrameOrigin(base, 0);
  const KxRect viewRect = view->GetViewRect(1);
  std::unique_ptr<PKBitmap> scratch = ScratchLike(bitmap);
  // The page size is measured at the same base resolution as the origin, so the two can be
  // subtracted before the conversion to window points.
  const int w = m_pageInfo->GetPageWidth().GetAsPixel(base), h = m_pageInfo->GetPageHeight().GetAsPixel(base);
  const KxPoint page[4] = {KxPoint(0, 0), KxPoint(w, 0), KxPoint(w, h), KxPoint(0, h)};
  POINT corners[4];
  for (int i = 0; i < 4; ++i) {
    const KxPoint p = view->PageToWindowPoint(page[i].x - origin.x, page[i].y - origin.y);
    corners[i].x = p.x - viewRect.left;
    corners[i].y = p.y - viewRect.top;
  }
  // A turned page is no longer an upright rectangle, so all four corners are needed. Otherwise two
  // opposite corners suffice, normalized in case the mapping swaps left with right or top with
  // bottom.
  if (view->GetRotationAngle() != 0) {
    scratch->FillPolygon(corners, 4, wash, 0);
  } else {
    KxRect r(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
    r.NormalizeRect();
    scratch->FillRect(r, wash, 0);
  }
  // The order matters: the frames cut their interiors out of the wash, so it must already be
  // there, and the base overlay then goes on top. The view bitmap is touched only by the final
  // compose, so the clearing can't erase what it already shows.
  DrawFramesOnView(scratch.get(), view);
  PKRulerLayer::DrawOverlayOnView(scratch.get(), view);
  ComposePreview(*scratch, bitmap);
}

void PKFrameLineLayer::DrawFramesOnView(PKBitmap* bitmap, PKPageViewBase* view) {
  if (!bitmap || !view || !m_ruler || !m_pageInfo) return;
  const KxRect viewRect = view->GetViewRect(1);
  const KxPoint origin = view->GetFrameOrigin(m_pageInfo->GetBaseResolution(), 0);
  // The colour setting is masked to 24 bits so that stray high bits can't alter the opacity in the
  // top byte.
  const uint32_t colour = (uint32_t(WashedOpacity(GetOpacity())) << 24) | (Settings().lineColor & 0xffffffu);
  std::vector<KxPointD> points;
  // The frame's vertices in bitmap pixels, moved up and left by half its line
  // width so that the pen's square stamps centre on the outline.
  auto toBitmap = [&](const PKRulerObject& frame) {
    // The width is taken at the ruler's resolution because it is subtracted from vertices in ruler
    // units, before any conversion to page or window pixels.
    const int half = frame.GetWidth().GetAsPixel(kRulerResolution) / 2;
    points.clear();
    for (int v = 0; v < frame.GetVertexCount(); ++v) {
      const KxPointD r = frame.GetVertex(v);
      const KxPoint p = m_ruler->RulerToPage(r.x - half, r.y - half);
      const KxPoint q = view->PageToWindowPoint(p.x - origin.x, p.y - origin.y);
      points.emplace_back(double(q.x - viewRect.left), double(q.y - viewRect.top));
    }
  };
  const int n = GetObjectCount();
  // The first pass clears the interiors of all frames, the second draws the lines. In a single
  // pass, a straight frame lying over an earlier one would wipe out the lines already drawn inside
  // it.
  for (int pass = 1; pass <= 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      PKRulerObject* frame = GetObjectAt(i);
      // Applies to both passes, so a hidden frame leaves no hole in the wash either.
      if (!frame->IsVisible() || frame->GetVertexCount() < 2) continue;
      toBitmap(*frame);
      const int count = int(points.size());
      if (pass == 1) DrawFrameOnView(frame, points.data(), count, bitmap, view, colour, 1);
      else if (frame->GetWidthMode() == 1) DrawDoubleFrameOnView(frame, points.data(), count, bitmap, view, colour);
      else DrawFrameOnView(frame, points.data(), count, bitmap, view, colour, 0);
    }
  }
}

// ---- One frame ----

namespace {

// The frame's line width in view pixels at the view's zoom.
int ViewWidth(const PKRulerObject& frame, const PKPageViewBase* view, const PKPageInfo* page) {
  const double base = page ? page->GetBaseResolution() : 0.0;
  // Zoom scales the resolution, not the finished pixel count: at zoom 0.5 and a base of 600 the
  // width is measured at 300. Without page info the resolution is 0.
  return frame.GetWidth().GetAsPixel(view->GetZoomScale() * base);
}

}  // namespace

void PKFrameLineLayer::DrawFrameOnView(PKRulerObject* frame, const KxPointD* points, int count, PKBitmap* bitmap,
                                       PKPageViewBase* view, uint32_t colour, int clearingPass) {
  if (!frame || !points || count < 1 || !bitmap || !bitmap->GetPixels() || !view) return;
  const bool curved = frame->GetKind() == kRulerCurve;
  const std::vector<POINT> truncated = Truncated(points, count);
  // Clearing works on the target itself, since CopyDrawn skips empty pixels and could never carry
  // a hole over from a scratch.
  if (clearingPass != 0) {
    if (curved) ClearAndOutlineCurvedOnView(frame, points, count, bitmap, view, colour, clearingPass);
    else bitmap->FillPolygonEvenOdd(truncated.data(), count, 0, 0);
    return;
  }
  const int width = ViewWidth(*frame, view, m_pageInfo);
  KxRect box = BoundsOf(truncated);
  // Has to precede the scratch, whose size is fixed by this box; without the margin, the thickness
  // of lines along the frame's edge would be cut off.
  box.InflateRect(width, width);
  FrameScratch scratch(bitmap, box);
  if (scratch.Empty()) return;
  const std::vector<KxPointD> shifted = scratch.Shift(points, count);
  if (curved) ClearAndOutlineCurvedOnView(frame, shifted.data(), count, scratch.Get(), view, colour, 0);
  else ClearAndOutlineOnView(frame, shifted.data(), count, scratch.Get(), view, colour);
  scratch.CopyDrawn();
}

void PKFrameLineLayer::ClearAndOutlineOnView(PKRulerObject* frame, const KxPointD* points, int count,
                                             PKBitmap* bitmap, PKPageViewBase* view, uint32_t colour) {
  if (!frame || !points || count < 1 || !bitmap) return;
  const std::vector<POINT> truncated = Truncated(points, count);
  // Fill first, line second: the pen straddles the outline, and clearing afterwards would take
  // away its inner half.
  bitmap->FillPolygonEvenOdd(truncated.data(), count, 0, 0);
  DrawOutlineOnView(frame, points, count, bitmap, view, colour);
}

void PKFrameLineLayer::ClearAndOutlineCurvedOnView(PKRulerObject* frame, const KxPointD* points, int count,
                                                   PKBitmap* bitmap, PKPageViewBase* view, uint32_t colour,
                                                   int clear) {
  if (!frame || !points || count < 1 || !bitmap || !view) return;
  const std::vector<POINT> samples = SampleCurve(*frame, points, count);
  if (samples.size() < 2) return;
  // Only a value of 1 clears; the outline is drawn either way, which is why the clearing pass
  // already shows the lines of curved frames. The fill and the line use the same samples and so
  // follow the same edge.
  if (clear == 1) bitmap->FillPolygonEvenOdd(samples.data(), int(samples.size()), 0, 0);
  DrawClosedPolyline(bitmap, samples, ViewWidth(*frame, view, m_pageInfo), colour);
}

void PKFrameLineLayer::DrawOutlineOnView(PKRulerObject* frame, const KxPointD* points, int count, PKBitmap* bitmap,
                                         PKPageViewBase* view, uint32_t colour) {
  if (!frame || !points || count < 2 || !bitmap || !view) return;
  const int width = ViewWidth(*frame, view, m_pageInfo);
  if (frame->GetKind() != kRulerCurve) {
    DrawClosedPolyline(bitmap, Truncated(points, count), width, colour);
    return;
  }
  const std::unique_ptr<PKRulerObject> curve = CurveThrough(*frame, points, count);
  // Here the curve is drawn span by span, each starting from its own point at 0, so an open
  // curve's ends are not joined.
  const int spans = frame->IsClosed() ? count : count - 2;
  for (int s = 0; s < spans; ++s) {
    KxPointD q[3];
    curve->GetSpan(q, s);
    const int steps = CountCurveSteps(q, kCurveStep, kCurveMinSteps, kOutlineMaxSteps);
    POINT from = Truncated(EvaluateQuadraticBSpline(q, 0.0));
    for (int j = 1; j <= steps; ++j) {
      const POINT to = Truncated(EvaluateQuadraticBSpline(q, double(j) / steps));
      bitmap->DrawLine(from.x, from.y, to.x, to.y, width, colour, 0);
      from = to;
    }
  }
}

// ---- Double frames ----

void PKFrameLineLayer::DrawDoubleFrameOnView(PKRulerObject* frame, const KxPointD* points, int count,
                                             PKBitmap* bitmap, PKPageViewBase* view, uint32_t colour) {
  if (!frame || !points || count < 2 || !bitmap || !bitmap->GetPixels() || !view || !m_pageInfo) return;
  // The gap is cut to whole view pixels: a second width of 10 base pixels at zoom 0.35 gives 3.5
  // and so 3.
  const double gap =
      std::trunc(frame->GetSecondWidth().GetAsPixel(m_pageInfo->GetBaseResolution()) * view->GetZoomScale());
  std::vector<KxPointD> outer;
  try {
    // The outer outline is read with the same count as the inner one, so it must hold a point for
    // each inner point.
    outer = ComputeOuterOutline(points, count, gap);
  } catch (const std::bad_alloc&) {
    kxThrowError(KXERR_OUT_OF_MEMORY);
  }
  const int width = ViewWidth(*frame, view, m_pageInfo);
  // The box is taken from the outer outline, which the band and its line follow; using the frame's
  // own points would crop the band.
  KxRect box = BoundsOf(Truncated(outer.data(), count));
  box.InflateRect(width, width);
  {
    FrameScratch scratch(bitmap, box);
    if (!scratch.Empty()) {
      const std::vector<KxPointD> inner = scratch.Shift(points, count), band = scratch.Shift(outer.data(), count);
      if (frame->GetKind() == kRulerCurve)
        FillCurvedDoubleBandOnView(frame, inner.data(), band.data(), count, scratch.Get(), view, colour);
      else
        FillDoubleBandOnView(frame, inner.data(), band.data(), count, scratch.Get(), view, colour);
      scratch.CopyDrawn();
    }
  }
  // The band's scratch has a hole in the middle, but empty pixels aren't copied, so the interior
  // is cleared here on the bitmap itself. This also draws the inner line, over the band's inner
  // edge, and happens even when the band's box was empty.
  if (frame->GetKind() == kRulerCurve) ClearAndOutlineCurvedOnView(frame, points, count, bitmap, view, colour, 1);
  else ClearAndOutlineOnView(frame, points, count, bitmap, view, colour);
}

void PKFrameLineLayer::FillDoubleBandOnView(PKRulerObject* frame, const KxPointD* points, const KxPointD* outer,
                                            int count, PKBitmap* bitmap, PKPageViewBase* view, uint32_t colour) {
  if (!frame || !points || !outer || count < 2 || !bitmap) return;
  // The band uses the layer's opacity directly, without the transparency setting that weakens the
  // wash and the line colour. The cap keeps it within the top byte: 256 becomes 255.
  const uint32_t band = (uint32_t(std::min(GetOpacity(), 255)) << 24) + 0xffffffu;
  bitmap->FillPolygonEvenOdd(Truncated(outer, count).data(), count, band, 0);
  // Punching the frame's shape out of the filled outer shape leaves just the ring. Only the outer
  // line is added here; the inner one is drawn by DrawDoubleFrameOnView afterwards.
  bitmap->FillPolygonEvenOdd(Truncated(points, count).data(), count, 0, 0);
  DrawOutlineOnView(frame, outer, count, bitmap, view, colour);
}

void PKFrameLineLayer::FillCurvedDoubleBandOnView(PKRulerObject* frame, const KxPointD* points,
                                                  const KxPointD* outer, int count, PKBitmap* bitmap,
                                                  PKPageViewBase* view, uint32_t colour) {
  if (!frame || !points || !outer || count < 2 || !bitmap || !view) return;
  const uint32_t band = (uint32_t(std::min(GetOpacity(), 255)) << 24) + 0xffffffu;
  const std::vector<POINT> outside = SampleCurve(*frame, outer, count);
  const std::vector<POINT> inside = SampleCurve(*frame, points, count);
  // Both curves are sampled before anything is painted, so if either is too short no half-finished
  // band is left behind.
  if (outside.size() < 2 || inside.size() < 2) return;
  bitmap->FillPolygonEvenOdd(outside.data(), int(outside.size()), band, 0);
  bitmap->FillPolygonEvenOdd(inside.data(), int(inside.size()), 0, 0);
  DrawClosedPolyline(bitmap, outside, ViewWidth(*frame, view, m_pageInfo), colour);
}

}  // namespace PKTOOL
