// The frame-line layer's frame image and its renders: every frame drawn into
// the 2-bit page-sized frame image (single frames first, then double frames
// with their white band), into other images and layers, pasted into raster
// layers, and the mask of the outside of a frame.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKComposeHelpers.h"
#include "PKDrawRequest.h"
#include "PKFilterVectorize.h"
#include "PKFrameLineLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRasterEditRecorder.h"
#include "PKRulerObject.h"
#include "PKRulerRenderCommon.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

// A ruler coordinate times a resolution times this factor gives pixels: 4800 units at 600 dpi come
// to 300.
constexpr double kRulerToInch = 0.00010416666666666667;  // 1 / 9600
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr uint32_t kRenderProgressText = 20105;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// Images are made by CreateOffscreen and given back through DeleteOffscreen, so the smart pointer
// needs this deleter. An exception between creation and release() then leaves no image behind.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// A missing pool is raised as an error here, so NewImage passes the pool on without a test of its
// own.
KxVirtualMemory* Pool() {
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  return pool;
}

// The image belongs to the smart pointer before Create runs, so a failure while its pixels are set
// up still frees it.
ImagePtr NewImage(int depth, int width, int height, double resolution) {
  KxVirtualMemory* pool = Pool();
  ImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  if (!image) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  image->Create(pool, width, height, resolution);
  return image;
}

// The settings are asked of the host on each call and not kept, so a change by the user shows at
// the next draw.
PKAppHost::FrameLineSettings Settings() {
  PKAppHost::FrameLineSettings settings;
  pkGetAppHost()->GetFrameLineSettings(settings);
  return settings;
}

// The ruler transparency applied to an opacity in 1/256, at most 255.
int WashedOpacity(int opacity) { return std::min(Settings().transparency * opacity / 100, 255); }

// Needs at least one point, since the first one seeds the box. Right and bottom are the largest
// coordinates themselves, not one past them: (10, 20) and (30, 50) give 10, 20, 30, 50. Callers
// widen the box by the line width.
KxRect BoundsOf(const KxPoint* points, int count) {
  KxRect r(points[0].x, points[0].y, points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) {
    r.left = std::min(r.left, points[i].x);
    r.top = std::min(r.top, points[i].y);
    r.right = std::max(r.right, points[i].x);
    r.bottom = std::max(r.bottom, points[i].y);
  }
  return r;
}

// Empties the image; one that holds no pixels yet is left as it is rather
// than have every block made only to be cleared.
void ClearImage(KxVOffscreen* image) {
  RECT extent{};
  if (!image->GetExtentRect(extent) || extent.right <= extent.left || extent.bottom <= extent.top) return;
  image->RectFill(image->GetRect(), 0, 0);
}

}  // namespace

// ---- Outer outline ----

std::vector<KxPointD> PKFrameLineLayer::ComputeOuterOutline(const KxPointD* points, int count, double gap) {
  std::vector<KxPointD> out;
  if (!points || count < 1) return out;
  // One outer point is made per vertex, in the same order, which lets the callers draw the outer
  // outline with the frame's own count.
  out.reserve(count);
  for (int i = 0; i < count; ++i) {
    const KxPointD& p = points[i];
    // The neighbours wrap round at both ends, so the points are treated as a closed outline
    // whether or not the first is repeated at the end.
    const KxPointD& prev = points[i == 0 ? count - 1 : i - 1];
    const KxPointD& next = points[i == count - 1 ? 0 : i + 1];
    // a and b are the directions from the next and the previous vertex to this one. For the corner
    // (0, 0) of a clockwise square with next (100, 0) and previous (0, 100), a is 180 and b is
    // -90. The bisector c is then 45 and d is 135; with gap 10 the offset is (10, 10) and the
    // outer point (-10, -10).
    double a = std::atan2(p.y - next.y, p.x - next.x) * kDegreesPerRadian;
    const double b = std::atan2(p.y - prev.y, p.x - prev.x) * kDegreesPerRadian;
    // Keeps a at or above b, so that c always bisects the same side of the corner. Without the
    // turn of 360 some corners would move inward instead of outward.
    if (a < b) a += 360;
    const double c = (a + b) * 0.5;
    const double d = std::fabs(c - a);
    const double cr = c * kRadiansPerDegree, dr = d * kRadiansPerDegree;
    KxPointD offset;
    // Near 0 and 180 degrees the sine goes to 0 and the point would fly off. At 3 degrees 1 / sin
    // is about 19.1, so the fixed factor of 20 takes over with little jump, and an edge that
    // doubles straight back causes no division by zero.
    if (d < 3 || d > 177)
      offset = KxPointD(gap * std::cos(cr) * 20, gap * std::sin(cr) * 20);
    else
      offset = KxPointD(gap * std::cos(cr) / std::sin(dr), gap * std::sin(cr) / std::sin(dr));
    out.emplace_back(p.x - offset.x, p.y - offset.y);
  }
  return out;
}

// ---- The frame image ----

int PKFrameLineLayer::RebuildImage() {
  // Without page information the resolution passed is 0, which drops the old image and makes no
  // new one.
  return RebuildImageAt(m_pageInfo ? m_pageInfo->GetBaseResolution() : 0.0);
}

int PKFrameLineLayer::RebuildImageAt(double resolution) {
  // The pointer is cleared along with the image, so an exception in the render below cannot leave
  // it pointing at freed memory.
  if (m_image) {
    KxVOffscreen::DeleteOffscreen(m_image);
    m_image = nullptr;
  }
  if (m_pageInfo && resolution > 0.0) {
    ImagePtr image = NewImage(2, m_pageInfo->GetPageWidth().GetAsPixel(resolution),
                              m_pageInfo->GetPageHeight().GetAsPixel(resolution), resolution);
    // The frames are drawn while the image is still held locally, and the layer takes it over when
    // it is complete. If drawing throws, the layer has no image and the stale flag keeps its
    // value.
    RenderIntoImage(image.get());
    m_image = image.release();
  }
  // Cleared even when no image was made, so a current flag does not promise an image:
  // DrawFrameImage tests both.
  m_imageStale = 0;
  return 1;
}

void PKFrameLineLayer::RenderIntoImage(KxVOffscreen* image) {
  if (!image) return;
  KxWaitCursor wait;
  ClearImage(image);
  KxVOffscreenAutoLock lock(image, 1);
  // The destructor resets the flag on an exception too. Left at 1, a later render into an image
  // with content would skip emptying the interiors of single frames.
  struct OntoEmpty {
    int& flag;
    ~OntoEmpty() { flag = 0; }
  } ontoEmpty{m_renderingOntoEmpty};
  m_renderingOntoEmpty = 1;
  RenderFrames(image, kBlack, 0, -1, nullptr);
}

void PKFrameLineLayer::RenderIntoLayer(PKLayer* layer) {
  if (!layer) return;
  KxWaitCursor wait;
  // A vector layer has its strokes added to what it holds; the clearing below applies to raster
  // images.
  if (layer->GetTypeCode() == kLayerVector) {
    PKLockLayerSettings guard(this, 0, 0, 0);
    RenderFrames(nullptr, kBlack, 0, -1, layer);
    return;
  }
  KxVOffscreen* image = layer->GetImage();
  if (!image) return;
  ClearImage(image);
  KxVOffscreenAutoLock lock(image, 1);
  RenderFrames(image, kBlack, 0, -1, nullptr);
}

void PKFrameLineLayer::RenderFrameIntoLayer(PKLayer* layer, int index) {
  if (!layer) return;
  KxWaitCursor wait;
  if (layer->GetTypeCode() == kLayerVector) {
    RenderFrames(nullptr, kBlack, 0, index, layer);
    return;
  }
  KxVOffscreen* image = layer->GetImage();
  if (!image) return;
  KxVOffscreenAutoLock lock(image, 1);
  // The layer is not empty here and m_renderingOntoEmpty is 0, so a single frame's interior is
  // emptied of what the layer held there.
  RenderFrames(image, kBlack, 0, index, nullptr);
}

// A straight single frame's transparent interior drawn into an image that
// was empty when the render began clears nothing unless an earlier frame drew
// within its box; the box (widened by the line) joins what was drawn.
bool PKFrameLineLayer::ClearsOnlyEmptyPixels(const PKRulerObject* frame, const KxPoint* points, int count, int width,
                                             uint32_t fillColour, std::vector<KxRect>& drawn) const {
  // With width 5 a frame from (100, 100) to (300, 200) gets the box (94, 94) to (306, 206). A
  // second such frame starting at x 320 has its box start at 314, so the two do not meet and its
  // interior needs no clearing.
  KxRect box = BoundsOf(points, count);
  box.InflateRect(width + 1, width + 1);
  bool overlaps = false;
  for (const KxRect& r : drawn) {
    KxRect common;
    if (common.IntersectRect(r, box)) overlaps = true;
  }
  // Added after the comparison, or the frame would overlap itself, and added whatever the answer
  // is, since later frames must see it. The call therefore changes the list and must be made once
  // per frame drawn.
  drawn.push_back(box);
  // All four conditions must hold; a curved frame or a real fill colour takes the full fill even
  // on an empty image.
  return m_renderingOntoEmpty == 1 && fillColour == 0 && frame->GetKind() != kRulerCurve && !overlaps;
}

void PKFrameLineLayer::RenderFrames(KxVOffscreen* image, uint32_t colour, uint32_t fillColour, int index,
                                    PKLayer* target) {
  if (!image && !target) return;
  const int n = GetObjectCount();
  // Two passes over n frames plus one step for the strokes at the end. The step in the loop comes
  // before the skips, so the count works out however many frames are left out.
  PKRulerRenderProgress progress(m_showProgress, 2 * n + 1, kRenderProgressText);
  const double res = image ? image->GetResolution() : target->GetResolution();
  // Written this way round so that a resolution that is not a number is refused along with zero
  // and negative ones.
  if (!(res > 0.0)) return;
  std::unique_ptr<PKFilterVectorize> writer;
  if (target) {
    writer = std::make_unique<PKFilterVectorize>(nullptr);
    // Strokes know three values, so the colour is reduced: an alpha up to 0x80 is transparent,
    // otherwise it is black when red, green and blue are all below 0x80, else white. 0xff7f7f7f
    // gives black and 0xff800000 gives white.
    const uint8_t value = colour < 0x81000000u          ? KxVOffscreen::cbTransmit2Bit
                          : (colour & 0x808080u) == 0 ? KxVOffscreen::cbBlack2Bit
                                                      : KxVOffscreen::cbWhite2Bit;
    writer->BeginStrokes(target, value, 0, 3);
  }
  // Where the target layer lies, in its own pixels.
  int shiftX = 0, shiftY = 0;
  if (target) {
    const double base = target->GetBaseResolution();
    const KxPoint at = target->GetPosition();
    // The position is measured at the base resolution. At base 600 a position of 600 becomes 300
    // pixels in a target of 300 dpi, so a vertex at page pixel 1000 lands at 700 in the layer.
    if (base > 0.0) {
      shiftX = static_cast<int>(std::trunc(at.x / base * res));
      shiftY = static_cast<int>(std::trunc(at.y / base * res));
    }
  }
  struct StrokeResolution {
    double& value;
    ~StrokeResolution() { value = 0.0; }
  } strokeResolution{m_strokeResolution};
  // DrawDoubleFrameIntoImage has no image to ask when strokes are written and takes the resolution
  // from here. The guard above puts it back to 0 on every way out.
  m_strokeResolution = res;
  std::vector<KxPoint> points;
  // What the single frames drew so far, each outline's box widened by its line.
  std::vector<KxRect> drawn;
  // Double frames come second so that their white band covers the lines of single frames beneath
  // it.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      progress.Step();
      PKRulerObject* frame = GetObjectAt(i);
      const int mode = frame->GetWidthMode();
      if (pass == 0 ? mode == 1 : mode == 0) continue;
      if (index != -1 && index != i) continue;
      const int count = frame->GetVertexCount();
      if (!frame->IsVisible() || count < 2 || !frame->IsClosed()) continue;
      points.clear();
      for (int v = 0; v < count; ++v) {
        const KxPointD p = frame->GetVertex(v);
        points.emplace_back(static_cast<int>(std::trunc(p.x * res * kRulerToInch)) - shiftX,
                            static_cast<int>(std::trunc(p.y * res * kRulerToInch)) - shiftY);
      }
      const int width = frame->GetWidth().GetAsPixel(res);
      // The order of these tests matters. ClearsOnlyEmptyPixels also records the frame's box, so
      // it is reached just for single frames going into an image. When it answers true the outline
      // alone is enough, and a line of no width then draws nothing.
      if (mode == 1)
        DrawDoubleFrameIntoImage(frame, points.data(), count, image, width, colour, fillColour, writer.get());
      else if (target)
        DrawObjectOutline(frame, points.data(), count, image, width, colour, writer.get());
      else if (!ClearsOnlyEmptyPixels(frame, points.data(), count, width, fillColour, drawn))
        DrawObjectFilled(frame, points.data(), count, image, width, colour, fillColour, 0);
      else if (width > 0)
        DrawObjectOutline(frame, points.data(), count, image, width, colour, nullptr);
    }
  }
  // The strokes of both passes go out in one call once all frames have been handed to the writer.
  if (writer) writer->VectorizeOffscreen(nullptr, m_strokeOverflow);
  progress.Step();
}

// ---- Double frames ----

void PKFrameLineLayer::DrawDoubleFrameIntoImage(PKRulerObject* frame, const KxPoint* points, int count,
                                                KxVOffscreen* image, int width, uint32_t colour,
                                                uint32_t fillColour, PKFilterVectorize* writer) {
  if (!frame || !points || count < 2) return;
  if (writer) writer->SetStrokeWidth(width);
  // A stroke render has no image, so the value RenderFrames set for the duration of its run is
  // used.
  const double res = image ? image->GetResolution() : m_strokeResolution;
  const double gap = frame->GetSecondWidth().GetAsPixel(res);
  std::vector<KxPointD> inner;
  inner.reserve(count);
  for (int i = 0; i < count; ++i) inner.emplace_back(points[i].x, points[i].y);
  const std::vector<KxPointD> outerD = ComputeOuterOutline(inner.data(), count, gap);
  std::vector<KxPoint> outer;
  outer.reserve(count);
  for (const KxPointD& p : outerD)
    outer.emplace_back(static_cast<int>(std::trunc(p.x)), static_cast<int>(std::trunc(p.y)));
  // Strokes cannot carry the white band or the interior, so a vector layer gets the two outlines
  // and the image work below is left out.
  if (writer) {
    DrawObjectOutline(frame, points, count, image, width, colour, writer);
    DrawObjectOutline(frame, outer.data(), count, image, width, colour, writer);
    return;
  }
  if (!image) return;
  // The outer outline encloses the inner one, so its box widened by the line and cut to the image
  // bounds the merge.
  KxRect box = BoundsOf(outer.data(), count);
  box.InflateRect(width, width);
  box.IntersectRect(box, image->GetRect());
  // The band is drawn apart from the image so that it can be merged pixel by pixel under the rule
  // for white below. Same size and depth mean that coordinates and pixel values carry over
  // unchanged.
  ImagePtr scratch = NewImage(image->GetBitCount(), image->GetWidth(), image->GetHeight(), res);
  {
    // The enclosing braces end this lock before the scratch image is optimised and locked again
    // for reading.
    KxVOffscreenAutoLock scratchLock(scratch.get(), 1);
    if (frame->GetKind() == kRulerCurve)
      FillCurvedDoubleBandIntoImage(frame, points, outer.data(), count, scratch.get(), width, colour, fillColour);
    else
      FillDoubleBandIntoImage(frame, points, outer.data(), count, scratch.get(), width, colour, fillColour);
  }
  if (!box.IsRectEmpty()) {
    // Only the blocks the band reached hold pixels to merge.
    scratch->Optimize();
    KxTArray<RECT> pieces;
    scratch->GetBlockArea(box, pieces, 1);
    KxVOffscreenAutoLock from(scratch.get(), 0);
    KxVOffscreenAutoLock to(image, 1);
    const int depth = image->GetBitCount();
    for (int k = 0; k < pieces.GetCount(); ++k) {
      const RECT piece = pieces[k];
      if (!scratch->GetBlockExist(piece.left, piece.top)) continue;
      for (int y = piece.top; y < piece.bottom; ++y) {
        for (int x = piece.left; x < piece.right; ++x) {
          scratch->MoveCursor(x, y);
          if (depth == 2) {
            const uint8_t v = scratch->Get2BitColor();
            if (v == KxVOffscreen::cbTransmit2Bit) continue;
            image->MoveCursor(x, y);
            // White already there stays, so where two double frames overlap, the later one's outer
            // line does not cut through the earlier one's band. Transparent and black pixels take
            // the new value.
            if (image->Get2BitColor() != KxVOffscreen::cbWhite2Bit) image->Set2BitColor(v);
          } else if (depth == 1) {
            // At the other depths 0 means that nothing was drawn, and any other value overwrites
            // the target, with no exception for white.
            if (const uint8_t v = scratch->Get1BitColor()) image->MoveCursor(x, y), image->Set1BitColor(v);
          } else if (depth == 8) {
            if (const uint8_t v = scratch->Get8BitColor()) image->MoveCursor(x, y), image->Set8BitColor(v);
          } else if (const uint32_t v = scratch->GetColor()) {
            image->MoveCursor(x, y);
            image->SetColor(v);
          }
        }
      }
    }
  }
  // Comes after the merge and goes straight into the image, so the inner line and the interior are
  // not held back by white pixels that the merge would keep.
  DrawObjectFilled(frame, points, count, image, width, colour, fillColour, 1);
}

void PKFrameLineLayer::FillDoubleBandIntoImage(PKRulerObject* frame, const KxPoint* points, const KxPoint* outer,
                                               int count, KxVOffscreen* image, int width, uint32_t colour,
                                               uint32_t fillColour) {
  if (!image || count < 2) return;
  // The order makes the ring: white over the whole outer shape, then the interior fill over its
  // middle. The other way round the interior would end up white. The inner line is left to the
  // caller.
  image->FillPolygon(outer, count, nullptr, kWhite);
  image->FillPolygon(points, count, nullptr, fillColour);
  DrawPolylineOutline(frame, outer, count, image, width, colour, nullptr);
}

void PKFrameLineLayer::FillCurvedDoubleBandIntoImage(PKRulerObject* frame, const KxPoint* points,
                                                     const KxPoint* outer, int count, KxVOffscreen* image, int width,
                                                     uint32_t colour, uint32_t fillColour) {
  if (!image || !frame || count < 2) return;
  // Both outlines are turned into dense points first, because the polygon fill joins its points
  // with straight edges.
  const std::vector<KxPoint> outside = SampleRulerCurve(*frame, outer, count);
  const std::vector<KxPoint> inside = SampleRulerCurve(*frame, points, count);
  if (outside.size() < 2 || inside.size() < 2) return;
  image->FillPolygon(outside.data(), int(outside.size()), nullptr, kWhite);
  image->FillPolygon(inside.data(), int(inside.size()), nullptr, fillColour);
  // Rounded down, so a width of 5 shifts both ends of a segment by 2 pixels up and left; the
  // direction of the segment is unchanged.
  const int half = width / 2;
  const size_t m = outside.size();
  for (size_t i = 0; i < m; ++i) {
    const KxPoint& a = outside[i];
    // The remainder joins the last sample to the first, which closes the line.
    const KxPoint& b = outside[(i + 1) % m];
    image->DrawSegment(a.x - half, a.y - half, b.x - half, b.y - half, width, colour, 0, 0);
  }
}

// ---- Into page images ----

void PKFrameLineLayer::DrawFrameImage(KxVOffscreen* destination, KxVOffscreen* mask, bool overMask,
                                      PKPageViewBase* view, const PKDrawRequest& request) {
  if (m_imageStale || !m_image) return;
  const bool asRaster = IsFrameLineAsRaster();
  if (view && !asRaster && view->outputPreviewMode != 0) return;
  // The draw below borrows this layer's own settings, so the guard must live until it returns. If
  // the changed opacity outlasted the call, it would be reduced again at every draw.
  PKLockLayerSettings guard(this, 1, 0, 0);
  // The bitmap layer draws from these values, so resolution, size and depth are made to match the
  // frame image.
  SetResolution(m_image->GetResolution());
  SetSize(m_image->GetWidth(), m_image->GetHeight());
  SetBitDepth(m_image->GetBitCount());
  if (asRaster) {
    // Frame lines of a drawing layer print black like its lines.
    SetColorMode(0);
    SetMainColor(kBlack);
  } else {
    // At a transparency of 50 an opacity of 256 becomes 128; at 100 it would stay 256 and is held
    // to 255.
    m_opacity = WashedOpacity(m_opacity);
    SetColorMode(1);
    SetMainColor(Settings().lineColor);
  }
  SetSubColor(kWhite);
  // The calls name the base class on purpose: a plain call would reach this class's own override
  // and recurse without end.
  if (overMask) PKBitmapLayer::DrawIntoOverMask(destination, mask, view, request);
  else PKBitmapLayer::DrawInto(destination, view, request);
}

void PKFrameLineLayer::DrawInto(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  DrawFrameImage(destination, nullptr, false, view, request);
}

void PKFrameLineLayer::DrawIntoOverMask(KxVOffscreen* destination, KxVOffscreen* mask, PKPageViewBase* view,
                                        const PKDrawRequest& request) {
  DrawFrameImage(destination, mask, true, view, request);
}

}  // namespace PKTOOL

// ---- Into other layers ----

namespace PKTOOL {

int PKFrameLineLayer::RasterizeIntoLayer(PKLayer* layer, PKPageViewBase* view, const KxLength&,
                                         PKRasterEditRecorder* undo) {
  if (!layer) return 0;
  const uint32_t type = layer->GetTypeCode();
  // Tested before the recorder is touched, so a refused layer leaves no started undo step.
  if (!LayerTypeHas(type, kColTakesRulerLine)) return 0;
  const bool raster = type != kLayerVector;
  if (raster && undo) {
    // The backup has to be taken before the paste changes pixels. A vector layer gets no undo step
    // here, so its caller has to provide for that.
    undo->BackupLayer(layer);
    undo->BeginEdit(layer);
  }
  if (raster) CompositeFrameImageInto(layer);
  else RenderIntoLayer(layer);
  if (raster && undo) undo->FinishEdit(layer, KxRect(0, 0, layer->GetWidth(), layer->GetHeight()));
  if (view) view->RedrawPageWindow();
  return 1;
}

void PKFrameLineLayer::CompositeFrameImageInto(PKLayer* layer) {
  if (!layer || layer->GetTypeCode() == kLayerVector) return;
  KxWaitCursor wait;
  // Without page information the rebuild makes no image, which the test below catches.
  if (!m_image) RebuildImage();
  KxVOffscreen* target = layer->GetImage();
  KxVOffscreen* frames = m_image;
  if (!target || !frames) return;
  const KxPoint at = layer->GetPositionInLayerPixels();
  const double rf = frames->GetResolution(), rt = target->GetResolution();
  RECT extent{};
  const bool empty = !target->GetExtentRect(extent) || extent.right <= extent.left || extent.bottom <= extent.top;
  // An empty target at the same resolution has nothing to merge with, so a block copy replaces the
  // pixel loop. For a layer at (100, 50) the frame image is placed at (-100, -50), which brings
  // page pixel (100, 50) to the layer's corner.
  if (empty && rf == rt) {
    if (target->GetWidth() == frames->GetWidth() && target->GetHeight() == frames->GetHeight() &&
        target->GetBitCount() == frames->GetBitCount() && at.x == 0 && at.y == 0)
      target->CopyAll(frames);
    else
      target->Copy(-at.x, -at.y, frames->GetWidth(), frames->GetHeight(), frames, 0, 0, 0);
    return;
  }
  if (!(rt > 0.0)) return;
  const int depth = target->GetBitCount();
  const int fw = frames->GetWidth(), fh = frames->GetHeight();
  KxVOffscreenAutoLock from(frames, 0);
  KxVOffscreenAutoLock to(target, 1);
  KxTArray<RECT> pieces;
  target->GetBlockArea(target->GetRect(), pieces, 1);
  for (int k = 0; k < pieces.GetCount(); ++k) {
    const RECT piece = pieces[k];
    for (int y = piece.top; y < piece.bottom; ++y) {
      // Maps a target pixel through the page to the frame image. With frames at 600 dpi, a target
      // at 300 dpi and a layer offset of 100, target pixel 50 reads frame pixel 600 * 150 / 300 =
      // 300.
      const int fy = static_cast<int>(std::trunc(rf * (at.y + y) / rt));
      for (int x = piece.left; x < piece.right; ++x) {
        const int fx = static_cast<int>(std::trunc(rf * (at.x + x) / rt));
        const bool inside = fx >= 0 && fx < fw && fy >= 0 && fy < fh;
        target->MoveCursor(x, y);
        // The frame cursor moves just for positions inside its image; the branches below read from
        // it under the same condition.
        if (inside) frames->MoveCursor(fx, fy);
        if (depth == 2) {
          // What the layer already shows has priority, so the frames appear behind existing
          // drawing.
          if (target->Get2BitColor() != KxVOffscreen::cbTransmit2Bit) continue;
          target->Set2BitColor(inside ? frames->Get2BitColor() : KxVOffscreen::cbWhite2Bit);
        } else if (!inside) {
          continue;
        } else if (depth == 1) {
          if (target->Get1BitColor() == KxVOffscreen::cbTransmit1Bit) target->Set1BitColor(frames->Get1BitColor());
        } else if (depth == 8) {
          const uint8_t t = target->Get8BitColor();
          if (t != 255) target->Set8BitColor(std::max(t, frames->Get8BitColor()));
        }
      }
    }
  }
}

void PKFrameLineLayer::RenderFrameMask(KxVOffscreen* mask, int index, const KxRect* rect) {
  if (!mask) return;
  KxVOffscreenAutoLock lock(mask, 1);
  KxWaitCursor wait;
  // Line and interior are both drawn black, so the frame with its border is opaque at first and
  // becomes transparent when turned over. The mask is not cleared here and needs to arrive empty,
  // as earlier pixels would be turned over too.
  RenderFrames(mask, kBlack, kBlack, index, nullptr);
  KxRect area = mask->GetRect();
  if (rect) {
    area = *rect;
    // The grown area is cut back to the mask: a left edge of 2 becomes -2 and then 0. Pixels
    // outside the area keep the frames as drawn and are not turned over.
    area.InflateRect(4, 4);
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, mask->GetWidth());
    area.bottom = std::min(area.bottom, mask->GetHeight());
  }
  if (area.right <= area.left || area.bottom <= area.top) return;
  // Every pixel of the area is turned over, blocks never drawn into
  // included: they lie outside every frame.
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) {
      mask->MoveCursor(x, y);
      mask->Set1BitColor(mask->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit ? KxVOffscreen::cbTransmit1Bit
                                                                                  : KxVOffscreen::cbNotTransmit1Bit);
    }
  }
}

}  // namespace PKTOOL
